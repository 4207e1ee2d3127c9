// The core tests' stand-in match serves the actor tests too.
#include "zorvan/core/support/FakeGame.cpp"
