#pragma once
#include <GL/glew.h>

#include "ulk/Object.h"
#include "ulk/bstream.h"
#include "ulk/vector.h"

namespace ulk {

// A fixed-function light. Each Light holds one of the eight GL light slots
// from construction to destruction (the first free one); a Light made while
// all eight are taken has light number 0 and never lights anything. A Light
// owns its slot, so it cannot be copied.
class Light : public Object {
public:
    Light();
    ~Light() override;

    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;

    // position, ambient, diffuse, specular (4 floats each), constant, linear,
    // quadratic attenuation, enabled flag (1 byte): 77 bytes. The light
    // number is not written.
    virtual void serialize(bostream& out) const;
    // Reads the same form; a set flag enables the light, a clear one leaves
    // it as it was. A short or failed stream changes nothing and returns false.
    virtual bool deserialize(bistream& in);

    // Nothing without a light number; otherwise switches the light on and
    // loads all its parameters.
    void enable();
    void disable();

    // GL_LIGHT0 to GL_LIGHT7, or 0.
    GLenum getLightNumber() const { return number_; }
    bool isEnabled() const { return enabled_; }

    const vector4& getPosition() const { return position_; }
    const vector4& getAmbient() const { return ambient_; }
    const vector4& getDiffuse() const { return diffuse_; }
    const vector4& getSpecular() const { return specular_; }
    float getConstantAttenuation() const { return constant_; }
    float getLinearAttenuation() const { return linear_; }
    float getQuadraticAttenuation() const { return quadratic_; }
    // The setters store the value; enable() hands it to GL.
    void setPosition(const vector4& v) { position_ = v; }
    void setAmbient(const vector4& v) { ambient_ = v; }
    void setDiffuse(const vector4& v) { diffuse_ = v; }
    void setSpecular(const vector4& v) { specular_ = v; }
    void setConstantAttenuation(float v) { constant_ = v; }
    void setLinearAttenuation(float v) { linear_ = v; }
    void setQuadraticAttenuation(float v) { quadratic_ = v; }

private:
    GLenum number_;
    vector4 position_;
    vector4 ambient_;
    vector4 diffuse_;
    vector4 specular_;
    float constant_;
    float linear_;
    float quadratic_;
    bool enabled_;
};

}  // namespace ulk
