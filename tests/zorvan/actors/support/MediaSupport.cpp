// The core tests' window, audio and scratch-folder helpers serve the actor
// tests too.
#include "zorvan/core/support/MediaContext.cpp"
