#pragma once
#include <cstdint>

#include "zorvan/core/HavePosition.h"
#include "zorvan/core/IEffect.h"

namespace zorvan {

// The well left by gravity mines and missiles: pulls every solid within
// radius towards its centre in the play plane for 360 frames and shows a
// turning disc that fades out over the last 60.
class Gravity : public HavePosition<IEffect> {
public:
    typedef HavePosition<IEffect> Base;

    // Registers with the Game; the creator sets the position (and radius).
    Gravity();

    // base, enabled (1 byte), strength, radius, framesLeft (4 bytes each)
    void serialize(ulk::bostream& out) const override;
    explicit Gravity(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;
    void draw() override;
    float getDrawPriority() const override { return 6.0f; }

    bool enabled;  // stored and restored only
    float strength;
    float radius;
    int32_t framesLeft;
};

}  // namespace zorvan
