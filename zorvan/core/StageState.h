#pragma once
#include <boost/intrusive_ptr.hpp>

#include "ulk/Random.h"

namespace zorvan {

// Two process-wide items that the rules own and the spawn functions read:
// the late-phase flag (every enemy spawned while it is set is upgraded) and
// the shared stage generator that stage scripts draw their placements from.
// Main thread only.
bool isLatePhase();
void setLatePhase(bool late);

// Null outside a match. Replacing it drops the reference to the old one.
ulk::Random* getStageGenerator();
void setStageGenerator(const boost::intrusive_ptr<ulk::Random>& generator);

// 2 * genReal - 1 from the stage generator, a float in [-1, 1); the
// generator counts the draw. Raises zorvan::Error without a generator.
float getStageRandom();
// The same draw in double precision, for the scripts' inline draws.
double drawStageRandom();

}  // namespace zorvan
