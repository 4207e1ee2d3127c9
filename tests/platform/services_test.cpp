/*
 * Checks that platform::reportError writes its text unaltered, to standard error alone, and that
 * platform::sleepMilliseconds doesn't return early.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/ErrorReport.h"
#include "platform/Sleep.h"

namespace {

TEST(ReportError, WritesTheTextVerbatimToStandardError) {
    struct Case {
        // Carried as std::string because one case holds a NUL byte, where a C string would end.
        std::string text, expected;
    } cases[] = {
        {"video mode", "error: video mode\n"},
        {"", "error: \n"},
        {"$(touch x); `id` | rm -rf %s %n", "error: $(touch x); `id` | rm -rf %s %n\n"},
        {std::string("a\0b", 3), std::string("error: a\0b\n", 11)},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        platform::reportError(c.text);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
        EXPECT_EQ(out, "");
    }
}

TEST(Sleep, LastsAtLeastTheTimeAsked) {
    // steady_clock can't be set back, so a clock adjustment can't spoil the measurement.
    auto start = std::chrono::steady_clock::now();
    platform::sleepMilliseconds(20);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

}  // namespace
