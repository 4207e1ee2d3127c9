#pragma once
#include "ulk/matrix.h"
#include "zorvan/core/BatchRecord.h"
#include "zorvan/core/IGame.h"

namespace zorvan {

// A camera-facing particle item with its own batch record. The record is
// not on the stream: both constructors start it from its defaults.
template <typename B>
class HaveSprite : public B {
public:
    HaveSprite() {}
    explicit HaveSprite(ulk::bistream& in) : B(in) {}

    // Translation, then the camera-facing matrix, then the item's own
    // rotation (within the screen plane) and scale.
    void updateMatrix(ulk::matrix44& m) override {
        m.translate(this->position);
        if (IGame* game = getCurrentGame()) {
            if (const ulk::matrix44* billboard = game->getBillboardMatrix())
                m = ulk::matrix44::multiply(m, *billboard);
        }
        m.rotateEuler(this->rotate.x, this->rotate.y, this->rotate.z);
        m.scale(this->scale.x, this->scale.y, this->scale.z);
    }
    virtual void writeMatrix(BatchRecord& q) { q.matrix = this->getMatrix(); }

    BatchRecord record;
};

}  // namespace zorvan
