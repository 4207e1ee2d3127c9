#pragma once
#include "ulk/streamio.h"
#include "zorvan/core/HaveSprite.h"
#include "zorvan/core/HaveTransform.h"
#include "zorvan/core/Object.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

// A short-lived sprite held by the particle set of its kind: an id, a
// transform and a batch record, but no messages and no kind; the Game does
// not know it. Each kind is pooled and overrides release().
class Particle : public HaveSprite<HaveTransform<Object>> {
public:
    typedef HaveSprite<HaveTransform<Object>> Base;

    Particle() : dead(false) {}

    // base, dead (1 byte); the batch record is not stored
    void serialize(ulk::bostream& out) const override {
        Base::serialize(out);
        ulk::writeBool(out, dead);
    }
    explicit Particle(ulk::bistream& in) : Base(in), dead(false) {
        ulk::readBool(in, dead);
        checkRead(in, "Particle::Particle()");
    }

    // Only the set draws its particles, in one batch.
    void draw() override {}

    bool dead;
};

// Bytes of the smallest particle record: id, position, rotation, scale,
// matrix, dirty flag, dead flag.
constexpr int64_t kParticleRecordSize = 4 + 3 * 16 + 64 + 1 + 1;

}  // namespace zorvan
