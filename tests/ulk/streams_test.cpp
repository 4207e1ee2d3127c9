#include <gtest/gtest.h>

#include "ulk/bbuffer.h"
#include "ulk/streamio.h"

TEST(Smoke, StringBytes) {
    ulk::bbuffer b;
    ulk::writeString(b, "abc");
    EXPECT_EQ(std::string(b.bytes().begin(), b.bytes().end()), std::string("\x03\0\0\0abc", 7));
}
