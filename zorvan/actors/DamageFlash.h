#pragma once
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/IEffect.h"

namespace zorvan {

class IPlayer;

// The local ship's red-screen feedback: its owner raises intensity when
// hurt; it fades by 0.04 per frame and ends with its owner.
class DamageFlash : public HavePosition<IEffect> {
public:
    typedef HavePosition<IEffect> Base;

    explicit DamageFlash(IPlayer* owner);

    // base, owner id (4), intensity (4)
    void serialize(ulk::bostream& out) const override;
    explicit DamageFlash(ulk::bistream& in);
    void reconstructLinkage() override;

    void onUpdate(UpdateMessage* message) override;
    void draw() override;
    float getDrawPriority() const override { return 20.0f; }

    IPlayer* owner;
    float intensity;
};

}  // namespace zorvan
