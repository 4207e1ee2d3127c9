/*
 * Stores fixed-function light parameters and loads them into a GL light slot claimed from
 * lightTable. The constructor claims the slot, enable() sends the stored values to it, and the
 * destructor switches it off and frees it. A Light that holds a slot needs a current GL context
 * for these calls.
 */
#include "ulk/Light.h"

#include "ulk/streamio.h"

namespace ulk {

namespace {

// Entry i names the Light that holds GL_LIGHT0 + i. Only the GL thread
// touches it, so it needs no lock.
Light* lightTable[8] = {};

}  // namespace

Light::Light()
    : number_(0),
      position_(0, 0, 0, 1),
      ambient_(0.2f, 0.2f, 0.2f, 1),
      diffuse_(0.8f, 0.8f, 0.8f, 1),
      specular_(1, 1, 1, 1),
      constant_(1),
      linear_(0),
      quadratic_(0),
      enabled_(false) {
    // The index gives the GL name: if entry 2 is the first free one, number_ becomes GL_LIGHT0 +
    // 2. With none free it stays 0.
    for (int i = 0; i < 8; ++i) {
        if (!lightTable[i]) {
            lightTable[i] = this;
            number_ = GL_LIGHT0 + i;
            break;
        }
    }
}

Light::~Light() {
    // Must come before the slot is freed, so that its next holder finds it switched off.
    disable();
    if (number_ != 0) lightTable[number_ - GL_LIGHT0] = nullptr;
}

void Light::enable() {
    if (number_ == 0) return;
    enabled_ = true;
    glEnable(number_);
    // GL transforms the position by the model-view matrix current at this call, so the camera must
    // be applied first.
    glLightfv(number_, GL_POSITION, &position_.x);
    glLightfv(number_, GL_AMBIENT, &ambient_.x);
    glLightfv(number_, GL_DIFFUSE, &diffuse_.x);
    glLightfv(number_, GL_SPECULAR, &specular_.x);
    glLightf(number_, GL_CONSTANT_ATTENUATION, constant_);
    glLightf(number_, GL_LINEAR_ATTENUATION, linear_);
    glLightf(number_, GL_QUADRATIC_ATTENUATION, quadratic_);
}

void Light::disable() {
    if (number_ == 0) return;
    enabled_ = false;
    glDisable(number_);
}

void Light::serialize(bostream& out) const {
    writeVector4(out, position_);
    writeVector4(out, ambient_);
    writeVector4(out, diffuse_);
    writeVector4(out, specular_);
    writeInt32(out, constant_);
    writeInt32(out, linear_);
    writeInt32(out, quadratic_);
    writeBool(out, enabled_);
}

bool Light::deserialize(bistream& in) {
    vector4 position, ambient, diffuse, specular;
    float constant = 0, linear = 0, quadratic = 0;
    bool enabled = false;
    readVector4(in, position);
    readVector4(in, ambient);
    readVector4(in, diffuse);
    readVector4(in, specular);
    readInt32(in, constant);
    readInt32(in, linear);
    readInt32(in, quadratic);
    readBool(in, enabled);
    if (in.readFailed()) return false;
    position_ = position;
    ambient_ = ambient;
    diffuse_ = diffuse;
    specular_ = specular;
    constant_ = constant;
    linear_ = linear;
    quadratic_ = quadratic;
    // Runs after the members are set, because enable() loads them into GL.
    if (enabled) enable();
    return true;
}

}  // namespace ulk
