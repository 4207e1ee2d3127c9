#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <string>

#include "ulk/text.h"

// The first conversion in a process sets the character set from the
// environment and leaves number formatting alone. Its own program, so that
// no earlier call has set the locale.
TEST(Locale, FirstConversionSetsOnlyTheCharacterSet) {
    ASSERT_EQ(setenv("LC_ALL", "C.UTF-8", 1), 0);
    ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");

    EXPECT_EQ(ulk::toWideString("\xe8\x87\xaa"), std::wstring(1, wchar_t(0x81EA)));
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C.UTF-8");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), "C");
    EXPECT_EQ(ulk::format("%.1f", 0.5), "0.5");
}
