/*
 * Sends a set of surface colours to the fixed-function pipeline and stores or restores them as a
 * fixed sequence of values.
 */
#include "ulk/Material.h"

#include <GL/glew.h>

#include "ulk/streamio.h"

namespace ulk {

Material::Material()
    : ambient(0.2f, 0.2f, 0.2f, 1),
      diffuse(0.8f, 0.8f, 0.8f, 1),
      specular(0, 0, 0, 0),
      emission(0, 0, 0, 0),
      shininess(60) {}

Material::~Material() {}

// Back faces keep whatever material GL already has. GL accepts a shininess from 0 to 128 only.
void Material::apply() const {
    glMaterialfv(GL_FRONT, GL_AMBIENT, &ambient.x);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, &diffuse.x);
    glMaterialfv(GL_FRONT, GL_SPECULAR, &specular.x);
    glMaterialfv(GL_FRONT, GL_EMISSION, &emission.x);
    glMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
}

void Material::serialize(bostream& out) const {
    writeVector4(out, ambient);
    writeVector4(out, diffuse);
    writeVector4(out, specular);
    writeVector4(out, emission);
    writeInt32(out, shininess);
}

bool Material::deserialize(bistream& in) {
    // Reading goes into a temporary because failure is tested once, after the last field. The
    // assignment that follows copies the fields but not the reference count, which Object's
    // operator= leaves alone.
    Material read;
    readVector4(in, read.ambient);
    readVector4(in, read.diffuse);
    readVector4(in, read.specular);
    readVector4(in, read.emission);
    readInt32(in, read.shininess);
    if (in.readFailed()) return false;
    *this = read;
    return true;
}

}  // namespace ulk
