#pragma once
#include <cstdint>

#include "zorvan/core/HavePosition.h"
#include "zorvan/core/IEffect.h"

namespace zorvan {

// Base of the stage backgrounds: drawn first of all objects, under a black
// cover that fades out over the first second of the match.
class BackgroundBase : public HavePosition<IEffect> {
public:
    typedef HavePosition<IEffect> Base;

    // Registers with the current game.
    BackgroundBase();

    // base, fadeState (4 bytes), fade (4 bytes)
    void serialize(ulk::bostream& out) const override;
    explicit BackgroundBase(ulk::bistream& in);

    float getDrawPriority() const override { return 0.0f; }
    // The fade step; the stage backgrounds call it first in their own.
    void onUpdate(UpdateMessage* message) override;
    // The black cover over the whole virtual screen, while it lasts.
    void drawFade();

    int32_t fadeState;
    float fade;
};

}  // namespace zorvan
