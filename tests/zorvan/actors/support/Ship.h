#pragma once
// A ship-like body for the point-collision tests: the player's chain below
// the shape, on a solid of the player kind.
#include "zorvan/actors/HavePointCollision.h"
#include "zorvan/core/Box.h"
#include "zorvan/core/Breakable.h"
#include "zorvan/core/HaveControler.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/HaveSpinAttrib2.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/Solid.h"

namespace zorvan {
namespace test {

class IShipKind : public Solid {
public:
    IShipKind() {}
    explicit IShipKind(ulk::bistream& in) : Solid(in) {}
    uint16_t getKind() const override { return 0x401; }
};

typedef SpinningCube<Box<HaveControler<HavePosition<Breakable<IShipKind>>>>> ShipBody;

class Ship : public HavePointCollision<ShipBody> {
public:
    typedef HavePointCollision<ShipBody> Base;
    Ship() { getCurrentGame()->addObject(this); }
    explicit Ship(ulk::bistream& in) : Base(in) {}
};

}  // namespace test
}  // namespace zorvan
