#pragma once
#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "ulk/vector.h"
#include "zorvan/actors/Enemy.h"
#include "zorvan/actors/EnemyControler.h"
#include "zorvan/core/HaveDirection.h"
#include "zorvan/core/HaveVelocity.h"

namespace zorvan {

class BoxModel;

// A small rolling dart fired by the bolt hatches: breaks on the first solid
// it touches and deals it 5.
class Bolt : public HaveVelocity<HaveDirection<Enemy>> {
public:
    typedef HaveVelocity<HaveDirection<Enemy>> Base;

    explicit Bolt(const boost::intrusive_ptr<IControler>& controler);

    // base, fin id, roll counter (4 bytes)
    void serialize(ulk::bostream& out) const override;
    explicit Bolt(ulk::bistream& in);
    void reconstructLinkage() override;

    void onUpdate(UpdateMessage* message) override;
    void onCollide(CollideMessage* message) override;
    // Turned onto its direction, then rolled 2° per update about its x axis.
    void updateMatrix(ulk::matrix44& m) override;
    // The body, then the fin inside the same transform.
    void drawBox() override;
    int32_t getFractionCount() override { return 1; }
    int32_t getExplodeCount() override { return 1; }

    BoxModel* fin;
    int32_t roll;
};

typedef EnemyControler<Bolt> Bolt_Controler;

// The slide out of the hatch, timed by the match's frame counter so that a
// restored bolt stays in step: 60 units along the starting direction in 30
// frames, with an ease-out.
class BoltSlide : public Bolt_Controler {
public:
    BoltSlide()
        : startFrame(0), endFrame(0), reserved(0), lastEase(0), start(0, 0, 0, 1), target(0, 0, 0, 1), phase(0) {}
    // object id, start frame, end frame, reserved word (4 bytes each),
    // last ease (float), start point, target point (4 floats each), phase
    void serialize(ulk::bostream& out) const override;
    explicit BoltSlide(ulk::bistream& in);

    void onConstruct(ConstructMessage* message) override;
    // The carry (the stage's scroll and its velocity), then the phase.
    void onUpdate(UpdateMessage* message) override;
    // Phase 0's slide; true on the frame it ends.
    bool slide();
    virtual void step() = 0;

    int32_t startFrame;
    int32_t endFrame;
    uint32_t reserved;
    float lastEase;
    ulk::vector4 start;
    ulk::vector4 target;
    int32_t phase;
};

// After the slide: accelerates along its direction up to speed 3.
class Bolt_Straight : public BoltSlide {
public:
    Bolt_Straight() {}
    explicit Bolt_Straight(ulk::bistream& in) : BoltSlide(in) {}
    void step() override;
};

// After the slide: steers toward the nearest ship for 40 frames, then
// accelerates up to speed 2.
class Bolt_Rush : public BoltSlide {
public:
    Bolt_Rush() {}
    explicit Bolt_Rush(ulk::bistream& in) : BoltSlide(in) {}
    void step() override;
};

}  // namespace zorvan
