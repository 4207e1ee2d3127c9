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

}  // namespace zorvan
