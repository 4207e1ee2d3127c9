#pragma once
#include "ulk/vector.h"
#include "zorvan/core/HaveParent.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/IEffect.h"

namespace zorvan {

// A ray of light growing out of the object it is attached to, in a random
// direction; it goes with its parent.
class Shine : public HaveParent<HavePosition<IEffect>> {
public:
    typedef HaveParent<HavePosition<IEffect>> Base;

    explicit Shine(GameObject* parent);

    // base, direction (4 floats), length, alpha
    void serialize(ulk::bostream& out) const override;
    explicit Shine(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;
    void draw() override;
    float getDrawPriority() const override { return 6.0f; }

    ulk::vector4 direction;  // unit
    float length;
    float alpha;
};

}  // namespace zorvan
