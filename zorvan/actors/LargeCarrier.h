#pragma once
#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "ulk/vector.h"
#include "zorvan/actors/Enemy.h"
#include "zorvan/actors/EnemyControler.h"
#include "zorvan/actors/Hatch.h"
#include "zorvan/core/BoxModel.h"
#include "zorvan/core/HaveDirection.h"
#include "zorvan/core/HaveInvincibleMode.h"

namespace zorvan {

// A big ship carrying six large hatches; it cannot be hurt until they are
// all gone.
class LargeCarrier : public HaveInvincibleMode<HaveDirection<Enemy>> {
public:
    typedef HaveInvincibleMode<HaveDirection<Enemy>> Base;

    explicit LargeCarrier(const boost::intrusive_ptr<IControler>& controler);

    // base, 6 hatch ids, 5 part ids, burnerFrame (4 bytes each), reserved
    // (1 byte)
    void serialize(ulk::bostream& out) const override;
    explicit LargeCarrier(ulk::bistream& in);
    void reconstructLinkage() override;

    // Bound, controller, glow, burner; dead hatches let go, and the last
    // one gone ends the protection with a flash.
    void onUpdate(UpdateMessage* message) override;
    // Explosions over each hull piece, and a big impact unless flagged.
    void onDestroy(DestroyMessage* message) override;
    void draw() override;
    void drawBox() override;
    void setGroup(uint32_t group) override;
    void upgrade() override;

    LargeHatch* hatches[6];
    BoxModel* parts[5];
    int32_t burnerFrame;
    // Always 0; kept for the record.
    uint8_t reserved;
};

class LargeCarrier_Controler : public EnemyControler<LargeCarrier> {
public:
    LargeCarrier_Controler() {}
    explicit LargeCarrier_Controler(ulk::bistream& in) : EnemyControler<LargeCarrier>(in) {}

    int32_t getHatchCount() const { return 6; }
    LargeHatch* getHatch(int32_t i) const { return i >= 0 && i < 6 ? object()->hatches[i] : nullptr; }
};

// Glides 500 along its direction in 300 frames, binding rush-fighter
// generators to the hatches, then cruises ever faster.
class LargeCarrier_GenFighter : public LargeCarrier_Controler {
public:
    LargeCarrier_GenFighter() : start(0, 0, 0, 1), target(0, 0, 0, 1), speed(0), frame(0) {}
    // object id, start, target (4 floats each), speed (float), frame (4 bytes)
    void serialize(ulk::bostream& out) const override;
    explicit LargeCarrier_GenFighter(ulk::bistream& in);

    void onConstruct(ConstructMessage* message) override;
    void onUpdate(UpdateMessage* message) override;

    ulk::vector4 start;
    ulk::vector4 target;
    float speed;
    int32_t frame;
};

// Slides in sideways by 450 with missile-shell generators on its hatches,
// drifting with half the stage's scroll. Only read back from saved states.
class LargeCarrier_GenMissileShell : public LargeCarrier_Controler {
public:
    // object id, offset (4 floats), frame (4 bytes), leftSide (1 byte)
    void serialize(ulk::bostream& out) const override;
    explicit LargeCarrier_GenMissileShell(ulk::bistream& in);

    void onConstruct(ConstructMessage* message) override;
    void onUpdate(UpdateMessage* message) override;

    ulk::vector4 offset;
    int32_t frame;
    bool leftSide;
};

}  // namespace zorvan
