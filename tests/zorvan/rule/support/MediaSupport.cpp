// The core tests' window and scratch-folder helpers serve the background
// drawing tests too.
#include "zorvan/core/support/MediaContext.cpp"
