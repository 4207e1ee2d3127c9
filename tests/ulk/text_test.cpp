#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "ulk/text.h"

namespace {

// Conversions follow LC_CTYPE; after the first call has set it from the
// environment, each test picks the character set it needs.
class TextConversion : public ::testing::Test {
protected:
    void SetUp() override {
        ulk::toWideString("");
        saved = std::setlocale(LC_CTYPE, nullptr);
    }
    void TearDown() override { std::setlocale(LC_CTYPE, saved.c_str()); }
    void use(const char* locale) { ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr) << locale; }

    std::string saved;
};

TEST_F(TextConversion, AsciiWidensCharacterByCharacter) {
    use("C");
    EXPECT_EQ(ulk::toWideString(""), L"");
    EXPECT_EQ(ulk::toWideString("1:05 / 3:00"), L"1:05 / 3:00");
    EXPECT_EQ(ulk::toNarrowString(L""), "");
    EXPECT_EQ(ulk::toNarrowString(L"up|down: change player"), "up|down: change player");
}

TEST_F(TextConversion, Utf8RoundTrip) {
    use("C.UTF-8");
    std::wstring wide = ulk::toWideString("自機 x1");
    EXPECT_EQ(wide, (std::wstring{L'\u81EA', L'\u6A5F', L' ', L'x', L'1'}));
    EXPECT_EQ(ulk::toNarrowString(wide), "自機 x1");
}

TEST_F(TextConversion, UnconvertibleGivesEmpty) {
    use("C.UTF-8");
    EXPECT_EQ(ulk::toWideString("ok\xff"), L"");
    EXPECT_EQ(ulk::toWideString("cut \xe8\x87"), L"");                   // truncated sequence
    EXPECT_EQ(ulk::toNarrowString(std::wstring(1, wchar_t(0xD800))), "");  // lone surrogate
    use("C");
    EXPECT_EQ(ulk::toNarrowString(L"\u81EA"), "");
}

TEST(Format, FormatsLikePrintf) {
    int c = 3725, n = 10800;
    EXPECT_EQ(ulk::format("%d:%02d / %d:%02d", c / 3600, c / 60 % 60, n / 3600, n / 60 % 60), "1:02 / 3:00");
    EXPECT_EQ(ulk::format("%s_%d", "font.ttf", 12), "font.ttf_12");
    EXPECT_EQ(ulk::format("%.2f", 1.5), "1.50");
    EXPECT_EQ(ulk::format("%s", ""), "");
}

// The whole text comes back, however long; nothing is cut at the first
// buffer's size.
TEST(Format, LongTextsComeBackWhole) {
    for (size_t length : {254u, 255u, 256u, 257u, 1000u, 100000u}) {
        std::string text(length, 'a');
        text.back() = 'z';
        EXPECT_EQ(ulk::format("%s", text.c_str()), text) << length;
        EXPECT_EQ(ulk::format("<%s>", text.c_str()), "<" + text + ">") << length;
    }
}

}  // namespace
