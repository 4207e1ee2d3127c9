#pragma once
#include "zorvan/core/HaveBoxBound.h"
#include "zorvan/core/HaveParent.h"
#include "zorvan/core/HaveSpinAttrib.h"
#include "zorvan/core/LayerBase.h"

namespace zorvan {

// A layer that itself hangs on another layer.
class ChildLayer : public HaveParent<LayerBase> {
public:
    typedef HaveParent<LayerBase> Base;

    ChildLayer() {}
    explicit ChildLayer(ulk::bistream& in) : Base(in) {}
};

// A child layer of the root layer (the Globals object).
class Layer : public ChildLayer {
public:
    Layer();
    explicit Layer(ulk::bistream& in) : ChildLayer(in) {}
};

// Layers that turn in the play plane (spin axis z).
class RotLayer : public HaveSpinAttrib<Layer> {
public:
    typedef HaveSpinAttrib<Layer> Base;

    RotLayer();
    explicit RotLayer(ulk::bistream& in) : Base(in) {}
};

class ChildRotLayer : public HaveSpinAttrib<ChildLayer> {
public:
    typedef HaveSpinAttrib<ChildLayer> Base;

    ChildRotLayer();
    explicit ChildRotLayer(ulk::bistream& in) : Base(in) {}
};

// A layer carried along by the stage's scroll vector; only ever read from
// streams.
class ScrolledLayer : public HaveBoxBound<Layer> {
public:
    typedef HaveBoxBound<Layer> Base;

    explicit ScrolledLayer(ulk::bistream& in) : Base(in) {}

    // Bound check, parent following, then the scroll.
    void onUpdate(UpdateMessage* message) override;
    // The scroll vector turned into the parent's frame moves the relative
    // position.
    virtual void scroll();
};

}  // namespace zorvan
