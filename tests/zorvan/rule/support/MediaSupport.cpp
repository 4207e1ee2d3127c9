// The core tests' window helpers serve the rule drawing tests too.
#include "zorvan/core/support/MediaContext.cpp"
