/*
 * Keeps the fog settings and sends them to OpenGL in enable() alone, so a value changed by a
 * setter shows only after the next enable().
 */
#include "ulk/Fog.h"

#include <GL/glew.h>

#include "ulk/streamio.h"

namespace ulk {

Fog::Fog() : reserved_(0, 0, 0, 1), color_(0, 0, 0, 1), start_(0), end_(100), enabled_(false) {}

Fog::~Fog() { disable(); }

void Fog::enable() {
    enabled_ = true;
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, start_);
    glFogf(GL_FOG_END, end_);
    glFogfv(GL_FOG_COLOR, &color_.x);
}

// GL_FOG is one switch per context, so this, and the destructor with it, also ends fog that
// another Fog turned on.
void Fog::disable() {
    glDisable(GL_FOG);
    enabled_ = false;
}

void Fog::serialize(bostream& out) const {
    writeVector4(out, reserved_);
    writeVector4(out, color_);
    writeInt32(out, start_);
    writeInt32(out, end_);
    writeBool(out, enabled_);
}

bool Fog::deserialize(bistream& in) {
    vector4 reserved, color;
    float start = 0, end = 0;
    bool enabled = false;
    readVector4(in, reserved);
    readVector4(in, color);
    readInt32(in, start);
    readInt32(in, end);
    readBool(in, enabled);
    if (in.readFailed()) return false;
    reserved_ = reserved;
    color_ = color;
    start_ = start;
    end_ = end;
    // Comes after the assignments because enable() sends the members to OpenGL.
    if (enabled) enable();
    return true;
}

}  // namespace ulk
