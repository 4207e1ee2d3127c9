#pragma once
#include <cstdint>

#include "zorvan/actors/EnemyControler.h"
#include "zorvan/actors/Hatch.h"

namespace zorvan {

class Bolt;
class Laser;

// What comes out of a hatch: the hatch only opens and closes its lid.
class Hatch_Controler : public EnemyControler<HatchBase> {
public:
    Hatch_Controler() {}
    explicit Hatch_Controler(ulk::bistream& in) : EnemyControler<HatchBase>(in) {}

    void openHatch() const { object()->open(); }
    void closeHatch() const { object()->close(); }
};

// Waits, opens, launches one enemy at cycle frame 50, closes at 110 and
// waits `interval` again from 160, for as long as the hatch lives.
class LargeHatch_BaseGenerator : public Hatch_Controler {
public:
    LargeHatch_BaseGenerator() : frame(0), wait(120), interval(150) {}
    // object id, frame, wait, interval (4 bytes each)
    void serialize(ulk::bostream& out) const override;
    explicit LargeHatch_BaseGenerator(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;
    virtual GameObject* spawn() = 0;

    int32_t frame;
    int32_t wait;
    int32_t interval;
};

// Rush fighters, upgraded when the hatch is.
class Hatch_GenRushFighter : public LargeHatch_BaseGenerator {
public:
    Hatch_GenRushFighter() : followDrift(false) {}
    // the generator's fields, followDrift (1 byte)
    void serialize(ulk::bostream& out) const override;
    explicit Hatch_GenRushFighter(ulk::bistream& in);

    GameObject* spawn() override;

    // Handed to each fighter's controller.
    bool followDrift;
};

// Missile shells, never upgraded.
class Hatch_GenMissileShell : public LargeHatch_BaseGenerator {
public:
    Hatch_GenMissileShell() : followDrift(false) {}
    // the generator's fields, followDrift (1 byte)
    void serialize(ulk::bostream& out) const override;
    explicit Hatch_GenMissileShell(ulk::bistream& in);

    GameObject* spawn() override;

    bool followDrift;
};

// Opens once and fires 19 rushing bolts, at frames 60, 90, ..., 600; closes
// at 650 for good. Only read back from saved states.
class Hatch_Bolt : public Hatch_Controler {
public:
    // object id, frame, wait (4 bytes each)
    void serialize(ulk::bostream& out) const override;
    explicit Hatch_Bolt(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;
    // Unplaced: the update places it.
    virtual Bolt* spawn();

    int32_t frame;
    int32_t wait;
};

// The same battery with straight bolts.
class Hatch_Bolt2 : public Hatch_Bolt {
public:
    explicit Hatch_Bolt2(ulk::bistream& in) : Hatch_Bolt(in) {}
    Bolt* spawn() override;
};

// Throws a mini burst mine at cycle frame 20 of a 61-frame cycle.
class Hatch_MiniMine : public Hatch_Controler {
public:
    Hatch_MiniMine() : frame(0), wait(240), interval(100) {}
    // object id, frame, wait, interval (4 bytes each)
    void serialize(ulk::bostream& out) const override;
    explicit Hatch_MiniMine(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;
    virtual GameObject* spawn();

    int32_t frame;
    int32_t wait;
    int32_t interval;
};

// Opens after its wait and fires one laser 50 frames later; never closes.
class Hatch_Laser : public Hatch_Controler {
public:
    Hatch_Laser() : laser(nullptr), frame(0), wait(0) {}
    // object id, laser id, frame, wait (4 bytes each)
    void serialize(ulk::bostream& out) const override;
    explicit Hatch_Laser(ulk::bistream& in);
    void reconstructLinkage() override;

    void onUpdate(UpdateMessage* message) override;
    // Hangs on the hatch: damage 0.5, width 25, growth 20.
    void fireHatchLaser();

    // Null until fired, or once gone.
    Laser* laser;
    int32_t frame;
    int32_t wait;
};

}  // namespace zorvan
