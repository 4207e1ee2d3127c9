#pragma once
#include <cstdint>

#include "zorvan/actors/ArmorShip.h"
#include "zorvan/actors/EnemyControler.h"
#include "zorvan/actors/Layer.h"

namespace zorvan {

// An armour ship around one fort: a spinning rotor, a head that follows the
// fort's barrel and six plates. It is destroyed when its head is.
class FloatingTurret : public ArmorShip {
public:
    typedef ArmorShip Base;

    // The head plate; pushes on it move the whole ship.
    class HeadParts : public ArmorShip::Parts {
    public:
        HeadParts() {}
        explicit HeadParts(ulk::bistream& in) : ArmorShip::Parts(in) {}

        void onAccel(AccelMessage* message) override;
    };

    // Stages make none; an empty ship for tests and tools.
    FloatingTurret();
    // base, fort id, rotor id, head id, 2 side plate ids, 4 plate ids, group
    void serialize(ulk::bostream& out) const override;
    explicit FloatingTurret(ulk::bistream& in);
    void reconstructLinkage() override;

    void onUpdate(UpdateMessage* message) override;
    void onDestroy(DestroyMessage* message) override;
    // To the head, the fort's group, the plates and the side plates.
    void setGroup(uint32_t g);
    uint32_t getGroup() const { return static_cast<uint32_t>(group); }

    ArmorShip::Fort* fort;
    ChildRotLayer* rotor;
    HeadParts* head;
    ArmorShip::Parts* sidePlates[2];
    ArmorShip::Parts* plates[4];
    int32_t group;
};

class FloatingTurret_Controler : public EnemyControler<FloatingTurret> {
public:
    FloatingTurret_Controler() {}
    explicit FloatingTurret_Controler(ulk::bistream& in) : EnemyControler<FloatingTurret>(in) {}

    FloatingTurret::HeadParts* getHead() const { return object()->head; }
    ArmorShip::Fort* getFort() const { return object()->fort; }
    ChildRotLayer* getRotor() const { return object()->rotor; }
};

// Slides `offset` over 150 updates, then moves by its velocity.
class FloatingTurret_Wait : public FloatingTurret_Controler {
public:
    explicit FloatingTurret_Wait(const ulk::vector4& offset = ulk::vector4(0, 0, 0, 1)) : offset(offset), frame(0) {}
    // object id, offset, frame
    void serialize(ulk::bostream& out) const override;
    explicit FloatingTurret_Wait(ulk::bistream& in);

    void onConstruct(ConstructMessage* message) override;
    void onUpdate(UpdateMessage* message) override;

    ulk::vector4 offset;
    int32_t frame;
};

}  // namespace zorvan
