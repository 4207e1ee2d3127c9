#pragma once
#include "ulk/Object.h"
#include "ulk/bstream.h"
#include "ulk/vector.h"

namespace ulk {

// Linear fog of the fixed-function pipeline.
class Fog : public Object {
public:
    Fog();
    // Switches the fog off.
    ~Fog() override;

    // reserved vector, colour (4 floats each), start, end, enabled flag
    // (1 byte): 41 bytes.
    virtual void serialize(bostream& out) const;
    // Reads the same form and enables the fog when the flag read is set.
    // A short or failed stream changes nothing and returns false.
    virtual bool deserialize(bistream& in);

    void enable();
    void disable();
    bool isEnabled() const { return enabled_; }

    const vector4& getColor() const { return color_; }
    float getStart() const { return start_; }
    float getEnd() const { return end_; }
    void setColor(const vector4& c) { color_ = c; }
    void setStart(float s) { start_ = s; }
    void setEnd(float e) { end_ = e; }

private:
    vector4 reserved_;  // carried through streams unchanged
    vector4 color_;
    float start_;
    float end_;
    bool enabled_;
};

}  // namespace ulk
