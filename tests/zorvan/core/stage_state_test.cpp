/*
 * Checks the global stage generator, which gives signed values of the form 2r - 1, and the
 * late-phase flag.
 */
#include <gtest/gtest.h>

#include "zorvan/core/Error.h"
#include "zorvan/core/StageState.h"

namespace zorvan {
namespace {

TEST(StageStateTest, DrawsCountOncePerValueAndMatchTheSignedForm) {
    setStageGenerator(boost::intrusive_ptr<ulk::Random>(new ulk::Random(0)));
    // Equal seeds give equal sequences, so each helper must take exactly one draw to stay in step
    // with this generator.
    ulk::Random reference(0);
    const double inline_ = drawStageRandom();
    EXPECT_EQ(inline_, 2.0 * reference.genReal() - 1.0);
    const float asFloat = getStageRandom();
    EXPECT_EQ(asFloat, static_cast<float>(2.0 * reference.genReal() - 1.0));
    EXPECT_EQ(getStageGenerator()->getDrawCount(), 2u);
    // Cleared because the generator is global and would outlive the test.
    setStageGenerator(nullptr);
}

TEST(StageStateTest, NoGeneratorIsAnError) {
    setStageGenerator(nullptr);
    EXPECT_THROW(getStageRandom(), Error);
}

TEST(StageStateTest, LatePhaseFlag) {
    setLatePhase(true);
    EXPECT_TRUE(isLatePhase());
    setLatePhase(false);
    EXPECT_FALSE(isLatePhase());
}

}  // namespace
}  // namespace zorvan
