#pragma once
#include "ulk/Object.h"
#include "ulk/bstream.h"
#include "ulk/vector.h"

namespace ulk {

// Front-face material of the fixed-function pipeline. Callers set the
// colours and the shininess directly.
class Material : public Object {
public:
    Material();
    ~Material() override;

    // glMaterialfv on GL_FRONT: ambient, diffuse, specular, emission, shininess.
    virtual void apply() const;
    // ambient, diffuse, specular, emission (4 floats each), shininess: 68 bytes.
    virtual void serialize(bostream& out) const;
    // A short or failed stream leaves the material as it was and returns false.
    virtual bool deserialize(bistream& in);

    vector4 ambient;
    vector4 diffuse;
    vector4 specular;
    vector4 emission;
    float shininess;
};

}  // namespace ulk
