#pragma once
#include <boost/intrusive_ptr.hpp>

#include "zorvan/core/Resource.h"

namespace zorvan {

// What the actors read of the application: its resource manager and the
// configuration values that switch effects on and off. The application
// installs both at start-up; tests install their own.
struct EffectOptions {
    bool exlight = false;        // "exlight": impacts may switch their lights on
    bool noblur = false;         // "noblur": no drawing from the screen copy
    bool shader = false;         // "shader": Bloom and BlueBlur draw
    float bloom = 0.0f;          // "bloom": strength of the bloom composite
    bool nonPowerOfTwo = true;   // ARB_texture_non_power_of_two is usable
};

EffectOptions& getEffectOptions();

// Null until the application sets it.
IResource* getActorResource();
void setActorResource(const boost::intrusive_ptr<IResource>& resource);

}  // namespace zorvan
