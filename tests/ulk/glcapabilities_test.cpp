#include <gtest/gtest.h>

#include "ulk/GLCapabilities.h"

namespace {

TEST(GLDriverRule, RefusesOnlyOldRadeonDrivers) {
    const struct {
        const char* renderer;
        const char* version;
        bool supported;
    } cases[] = {
        {"ATI Radeon 9600 OpenGL Engine", "2.0.6644 WinXP Release", false},
        {"ATI Radeon 9600 OpenGL Engine", "2.0.6645 WinXP Release", true},
        {"Radeon X1600", "2.1.7000", true},
        {"Radeon X1600", "1.5.9999", false},
        {"Radeon X1600", "1.99999999999.1", false},  // huge groups still parse
        {"Radeon X1600", "3.0.0", true},
        {"Radeon X1600", "2.0", true},       // two numbers: no version to judge
        {"Radeon X1600", "", true},
        {"Radeon X1600", "2.0.6644", false},
        {"Radeon X1600", "2.0.99999999999999", true},
        {"AMD RADEON HD", "2.0.6644", true},  // the match is case-sensitive
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "1.0.0", true},
        {"GeForce 6800/AGP/SSE2", "2.0.6644", true},
        // The version pattern is searched anywhere in the string.
        {"MOBILITY Radeon", "OpenGL 1.4.4000 compat", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.supported, ulk::isGLDriverSupported(c.renderer, c.version))
            << c.renderer << " / " << c.version;
}

}  // namespace
