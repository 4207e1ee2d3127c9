#pragma once
#include <cstdint>

#include "zorvan/actors/Blocks.h"
#include "zorvan/actors/Ground.h"
#include "zorvan/actors/Optional.h"
#include "zorvan/core/IEnemy.h"
#include "zorvan/core/IGround.h"
#include "zorvan/core/SpinningBlockAttrib.h"

namespace zorvan {
namespace rule {

// The moving terrain of the stage scripts. All four are stored exactly as
// their spinning-block base; only the class name tells them apart.

// A drifting, tumbling terrain block with the medium block response.
class MediumBlockGround : public SpinningBlockAttrib<Ground> {
public:
    typedef SpinningBlockAttrib<Ground> Base;

    // After the spin base's own draws, three from the stage generator for
    // the axis.
    MediumBlockGround();
    explicit MediumBlockGround(ulk::bistream& in) : Base(in) {}

    // The ground's destruction, then the impact for an ordinary one.
    void onDestroy(DestroyMessage* message) override;
    void onCollide(CollideMessage* message) override;
    virtual void spawnImpact();

protected:
    // axis = normalize(2 r3 - 1.5, 2 r2 - 1.5, 2 r1 - 1.5), drawn r1, r2, r3.
    void drawStageAxis();
};

class LargeBlockGround : public MediumBlockGround {
public:
    // The medium constructor's draws, then a second axis the same way.
    LargeBlockGround();
    explicit LargeBlockGround(ulk::bistream& in) : MediumBlockGround(in) {}

    void onCollide(CollideMessage* message) override;
    void spawnImpact() override;
};

// A flat platform turning about z that carries hatches; it bounces only off
// other terrain.
class MediumSpinningGround : public SpinningBlockAttrib<Ground> {
public:
    typedef SpinningBlockAttrib<Ground> Base;

    MediumSpinningGround();
    explicit MediumSpinningGround(ulk::bistream& in) : Base(in) {}

    void onDestroy(DestroyMessage* message) override;
    void onCollide(CollideMessage* message) override;
    int32_t getFractionCount() override;
};

// As the medium platform, but only terrain of more than half its volume
// moves it.
class LargeSpinningGround : public SpinningBlockAttrib<Ground> {
public:
    typedef SpinningBlockAttrib<Ground> Base;

    LargeSpinningGround();
    explicit LargeSpinningGround(ulk::bistream& in) : Base(in) {}

    void onDestroy(DestroyMessage* message) override;
    void onCollide(CollideMessage* message) override;
    int32_t getFractionCount() override;
};

// Ties a platform to its four hatches: once none of them is left it
// destroys the platform, and it removes itself when either side is gone.
class Ground_Enemy4_Linkage : public Optional {
public:
    typedef Optional Base;

    Ground_Enemy4_Linkage(IGround* ground, IEnemy* e1, IEnemy* e2, IEnemy* e3, IEnemy* e4);

    // Ground id, then the four hatch ids (0 for none).
    void serialize(ulk::bostream& out) const override;
    explicit Ground_Enemy4_Linkage(ulk::bistream& in);
    void reconstructLinkage() override;

    void onUpdate(UpdateMessage* message) override;

    IGround* ground;
    IEnemy* enemies[4];
};

}  // namespace rule
}  // namespace zorvan
