#pragma once
#include "zorvan/core/Box.h"
#include "zorvan/core/HaveParent.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/IEffect.h"

namespace zorvan {

// A box-shaped part that its owner draws inside the owner's own transform
// (the arms of a mine). The match never draws it; it still follows its
// parent and dies with it.
class BoxModel : public HaveParent<Box<HavePosition<IEffect>>> {
public:
    typedef HaveParent<Box<HavePosition<IEffect>>> Base;

    // Registers with the current match; the owner then parents it and sets
    // its box.
    BoxModel();
    explicit BoxModel(ulk::bistream& in);

    // Negative: left out of the match's draw list.
    float getDrawPriority() const override { return -1.0f; }
    // The relative translation only: the owner's draw has applied the parent.
    void updateMatrix(ulk::matrix44& m) override;
};

}  // namespace zorvan
