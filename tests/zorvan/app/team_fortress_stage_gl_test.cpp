// The team-fortress stage through the whole program; the picture is kept in the
// build folder.
#include <gtest/gtest.h>

#include "zorvan/app/support/StageShot.h"

namespace {

using apptest::StageShot;

// Five seconds in: both fortresses and the falling blocks.
TEST_F(StageShot, TeamFortressShowsBlocksAndFortresses) {
    std::map<std::string, int> kinds = shoot(2, 300, "team_fortress_stage.png");
    EXPECT_GT(kinds["block"], 5);
    EXPECT_EQ(kinds["fortress"], 2);
    EXPECT_GT(kinds["enemy"], kinds["block"]);
    ASSERT_EQ(640, picture->getWidth());
    EXPECT_GT(busyPixels(), 20000);
}

}  // namespace
