// The game core's test objects (solids, debris, the scripted devices and
// factory), shared with the match tests of this folder.
#include "zorvan/core/support/GameFixtures.cpp"
