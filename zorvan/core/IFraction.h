#pragma once
#include <any>

#include "ulk/vector.h"
#include "zorvan/core/IEnemy.h"

namespace zorvan {

// A debris piece as the match and its tasks see it.
class IFraction : public IEnemy {
public:
    IFraction() {}
    explicit IFraction(ulk::bistream& in) : IEnemy(in) {}

    uint16_t getKind() const override { return kKindFraction | kKindSolid | kKindEnemy; }

    // The velocity itself; the const form gives the same field.
    virtual ulk::vector4& getVel() = 0;
    virtual const ulk::vector4& getVel() const = 0;
    virtual void setVel(const ulk::vector4& v) = 0;
    virtual void setAccel(const ulk::vector4& a) = 0;
    // Debris answers no "setPosition" verb, so the scatter sets it directly;
    // the position mix-in overrides this.
    virtual void setPosition(const ulk::vector4& p) {
        std::any value = p;
        call("setPosition", &value);
    }
};

}  // namespace zorvan
