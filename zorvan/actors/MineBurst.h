#pragma once
#include <cstdint>

#include "zorvan/core/HavePosition.h"
#include "zorvan/core/IEffect.h"

namespace zorvan {

// The short-lived damaging sphere that burst mines and burst missiles
// leave: it hurts every solid inside it for `duration` frames (ships three
// times as much), then fades for five more and goes.
class MineBurst : public HavePosition<IEffect> {
public:
    typedef HavePosition<IEffect> Base;

    // Registers with the Game; the creator sets position, radius, duration.
    MineBurst();

    // base, frame, duration, radius, damage (4 bytes each)
    void serialize(ulk::bostream& out) const override;
    explicit MineBurst(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;
    void draw() override;

    int32_t frame;
    int32_t duration;
    float radius;
    float damage;

private:
    void damagePass();
};

}  // namespace zorvan
