#pragma once
#include <any>
#include <string>

#include "ulk/bstream.h"
#include "ulk/matrix.h"

namespace zorvan {

// The shape of Object's interface for plain reference-counted things outside
// the match (the moving blocks of the backgrounds), so that the position,
// box and direction mix-ins serve them too. No id, nothing on the stream.
template <typename R>
class Dummy : public R {
public:
    Dummy() {}
    // A block read back starts unshared, like a new one.
    explicit Dummy(ulk::bistream&) {}

    virtual void serialize(ulk::bostream&) const {}
    // Per-frame step.
    virtual void update() {}
    virtual void draw() {}
    virtual const ulk::matrix44& getMatrix() = 0;
    // Nothing depends on its value; it keeps the later operations in place.
    virtual int reserved() { return 0; }
    virtual bool call(const std::string&, std::any*) { return false; }
    // Empty, so a block's text starts with its position line.
    virtual std::string describe() const { return std::string(); }
};

}  // namespace zorvan
