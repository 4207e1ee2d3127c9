// The deathmatch stage through the whole program; the picture is kept in the
// build folder.
#include <gtest/gtest.h>

#include "zorvan/app/support/StageShot.h"

namespace {

using apptest::StageShot;

// Twenty-five seconds in, past its first mine platforms (frames 1125, 1250
// and 1375), with blocks falling all the while.
TEST_F(StageShot, DeathmatchShowsBlocksAndMinePlatforms) {
    std::map<std::string, int> kinds = shoot(1, 1450, "deathmatch_stage.png");
    EXPECT_GT(kinds["block"], 5);
    EXPECT_GE(kinds["platform"], 2);
    EXPECT_GE(kinds["hatch"], 8);
    ASSERT_EQ(640, picture->getWidth());
    EXPECT_GT(busyPixels(), 20000);
}

}  // namespace
