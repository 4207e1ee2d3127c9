/*
 * Holds the late-phase flag and the stage generator as process-wide state, and turns the
 * generator's draws into values centred on zero.
 */
#include "zorvan/core/StageState.h"

#include "zorvan/core/Error.h"

namespace zorvan {

namespace {
bool latePhase = false;
boost::intrusive_ptr<ulk::Random>& stageGenerator() {
    static boost::intrusive_ptr<ulk::Random> generator;
    return generator;
}
}  // namespace

bool isLatePhase() { return latePhase; }
void setLatePhase(bool late) { latePhase = late; }

ulk::Random* getStageGenerator() { return stageGenerator().get(); }
void setStageGenerator(const boost::intrusive_ptr<ulk::Random>& generator) { stageGenerator() = generator; }

// The draw is mapped linearly: 0 gives -1, 0.25 gives -0.5 and 0.5 gives 0. A null generator
// throws before anything is drawn.
double drawStageRandom() {
    ulk::Random* r = getStageGenerator();
    if (!r) throw Error("getStageRandom() : no stage generator");
    // genReal counts the draw itself; the count is not raised twice.
    return 2.0 * r->genReal() - 1.0;
}

float getStageRandom() { return static_cast<float>(drawStageRandom()); }

}  // namespace zorvan
