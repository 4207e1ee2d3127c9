#pragma once
#include "ulk/Box.h"
#include "ulk/streamio.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

// A region of the world; the object that is not strictly inside it (a point
// on a face is outside) sends itself a KillMessage in every update until the
// kill is handled.
template <typename B>
class HaveBoxBound : public B {
public:
    HaveBoxBound() : bound(ulk::vector4(1500, 1500, 1500, 1)) {}

    void serialize(ulk::bostream& out) const override {
        B::serialize(out);
        ulk::writeBox(out, bound);
    }
    explicit HaveBoxBound(ulk::bistream& in) : B(in) {
        ulk::readBox(in, bound);
        checkRead(in, "HaveBoxBound::HaveBoxBound()");
    }

    void onUpdate(UpdateMessage* message) override {
        checkBound();
        B::onUpdate(message);
    }
    virtual void checkBound() {
        if (!bound.contains(this->getPosition())) this->getThreadSpecificMethod()->sendKillMessage(nullptr, this);
    }

    ulk::Box bound;
};

}  // namespace zorvan
