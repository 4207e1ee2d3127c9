#pragma once
#include <cstdint>

#include "ulk/ICollision.h"
#include "zorvan/core/GameObject.h"

namespace zorvan {

// A game object that takes part in collision. Two solids with the same
// non-zero group never collide.
class Solid : public GameObject {
public:
    // Starts in a group of its own.
    Solid();
    // Raises the group counter above the group read.
    explicit Solid(ulk::bistream& in);

    // base, group (4 bytes)
    void serialize(ulk::bostream& out) const override;
    // "setGroup" with an unsigned int; another value type raises the
    // any-cast error.
    bool call(const std::string& verb, std::any* value) override;
    std::string describe() const override;
    uint16_t getKind() const override { return 0x400; }

    virtual ulk::ICollision* getCollision() = 0;
    virtual float getVolume() const = 0;
    virtual ulk::vector4 getCenter() const { return getPosition(); }
    virtual uint32_t getGroup() const { return group_; }
    virtual void setGroup(uint32_t group) { group_ = group; }

private:
    uint32_t group_;
};

}  // namespace zorvan
