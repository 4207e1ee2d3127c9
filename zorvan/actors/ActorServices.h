#pragma once
#include <boost/intrusive_ptr.hpp>

#include "zorvan/core/Resource.h"

namespace zorvan {

// The application's resource manager as the actors reach it: null until
// the application sets it (tests install their own). The configuration
// flags the effects read ("exlight", "noblur", "shader", "bloom", the
// non-power-of-two flag) come from getConfig().
IResource* getActorResource();
void setActorResource(const boost::intrusive_ptr<IResource>& resource);
// Goes up at every setActorResource, so that what was looked up from one
// manager is not taken for another's (a new one can reuse the old address).
unsigned getActorResourceGeneration();

}  // namespace zorvan
