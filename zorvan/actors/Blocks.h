#pragma once
#include <cstdint>

#include "zorvan/actors/Enemy.h"
#include "zorvan/actors/Ground.h"
#include "zorvan/core/SpinningBlockAttrib.h"

namespace zorvan {

// Block collision responses, shared by the drifting blocks and the
// terrain blocks. The contact normal is turned into the parent's frame; a
// reflection rotates -v by 180° about the unnormalised normal.
//
// Medium: a hard hit (faster than maxSpeed + 2, partner not debris) deals
// the partner 50 in its own name and breaks the block; otherwise terrain
// bounces it, debris nudges it, another enemy shoves it apart, and the speed
// is kept at most max(speed, maxSpeed).
void mediumBlockResponse(SpinningBlockAttrib<Enemy>& block, CollideMessage* message);
void mediumBlockResponse(SpinningBlockAttrib<Ground>& block, CollideMessage* message);
// Large: bounces off terrain, off what is at least as big and off enemies
// with more than 100 life; debris nudges it; nothing else moves it.
void largeBlockResponse(SpinningBlockAttrib<Enemy>& block, CollideMessage* message);
void largeBlockResponse(SpinningBlockAttrib<Ground>& block, CollideMessage* message);

// Touching terrain destroys the object in the terrain's name.
void destroyOnGroundContact(GameObject& self, const CollideMessage& message);

// A shootable cube that drifts and tumbles about a random axis. Stored
// exactly as its spinning-block base.
class MediumBlock : public SpinningBlockAttrib<Enemy> {
public:
    typedef SpinningBlockAttrib<Enemy> Base;

    // Three draws from the match's generator for the spin axis, and no
    // others (the spin base draws none here).
    MediumBlock();
    explicit MediumBlock(ulk::bistream& in) : Base(in) {}

    // The enemy's destruction, then an impact for an ordinary one.
    void onDestroy(DestroyMessage* message) override;
    void onCollide(CollideMessage* message) override { mediumBlockResponse(*this, message); }
    virtual void spawnImpact();

protected:
    // axis = normalize(r1 - 0.5, r2 - 0.5, r3 - 0.5), drawn in that order.
    void drawAxis();
};

class LargeBlock : public MediumBlock {
public:
    // The medium block's three draws, then three more.
    LargeBlock();
    explicit LargeBlock(ulk::bistream& in) : MediumBlock(in) {}

    void onCollide(CollideMessage* message) override { largeBlockResponse(*this, message); }
    void spawnImpact() override;
};

// Terrain blocks with the medium response; read back from streams.
class CrashGround : public SpinningBlockAttrib<Ground> {
public:
    typedef SpinningBlockAttrib<Ground> Base;

    CrashGround() {}
    explicit CrashGround(ulk::bistream& in) : Base(in) {}

    void onDestroy(DestroyMessage* message) override;
    void onCollide(CollideMessage* message) override { mediumBlockResponse(*this, message); }
    virtual void spawnImpact();
};

class BigCrashGround : public CrashGround {
public:
    BigCrashGround() {}
    explicit BigCrashGround(ulk::bistream& in) : CrashGround(in) {}

    void spawnImpact() override;
};

// A terrain cover piece; only read back from streams.
class CoverGround : public Ground {
public:
    CoverGround() {}
    explicit CoverGround(ulk::bistream& in) : Ground(in) {}

    void onCollide(CollideMessage* message) override;
    void setMaterial() override;
};

}  // namespace zorvan
