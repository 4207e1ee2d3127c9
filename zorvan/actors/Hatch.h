#pragma once
#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "zorvan/actors/Enemy.h"
#include "zorvan/core/BoxModel.h"
#include "zorvan/core/HaveDirection.h"

namespace zorvan {

// A small armoured box on a carrier with a lid that its controller opens
// and closes; what comes out is the controller's business.
class HatchBase : public HaveDirection<ChildEnemy> {
public:
    typedef HaveDirection<ChildEnemy> Base;

    // base (as the direction mix-in writes it), 7 part ids, animState,
    // animFrame (4 bytes each), isOpen (1 byte)
    void serialize(ulk::bostream& out) const override;
    explicit HatchBase(ulk::bistream& in);
    void reconstructLinkage() override;

    // Bound, parent and controller, then the lid.
    void onUpdate(UpdateMessage* message) override;
    // Only the seven parts, in the hatch's frame; never the body box.
    void drawBox() override;
    // Left alone while some ancestor is solid: the carrier takes care of it.
    void checkBound() override;

    virtual void open();
    virtual void close();
    // Frames of one lid movement.
    virtual int32_t lidFrames() const = 0;

    // Part 2 is the lid.
    BoxModel* parts[7];
    // 0 idle, 1 opening, 2 closing.
    int32_t animState;
    int32_t animFrame;
    bool isOpen;

protected:
    HatchBase(const boost::intrusive_ptr<IControler>& controler, const ulk::Box& body, float life, float bonus,
              const ulk::Box (&boxes)[7]);
};

class SmallHatch : public HatchBase {
public:
    explicit SmallHatch(const boost::intrusive_ptr<IControler>& controler);
    explicit SmallHatch(ulk::bistream& in) : HatchBase(in) {}

    // Terrain destroys it at once; other contacts wear it down by 0.2.
    void onCollide(CollideMessage* message) override;
    void onDestroy(DestroyMessage* message) override;
    int32_t lidFrames() const override { return 30; }
};

class LargeHatch : public HatchBase {
public:
    explicit LargeHatch(const boost::intrusive_ptr<IControler>& controler);
    explicit LargeHatch(ulk::bistream& in) : HatchBase(in) {}

    // Terrain takes 3 a contact; other contacts 0.1.
    void onCollide(CollideMessage* message) override;
    void onDestroy(DestroyMessage* message) override;
    int32_t lidFrames() const override { return 45; }
};

}  // namespace zorvan
