/*
 * Gives the layer types their registration and starting state, and moves a scrolled layer by the
 * stage's scroll vector on each update.
 */
#include "zorvan/actors/Layer.h"

#include "zorvan/core/Globals.h"
#include "zorvan/core/ObjectStream.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(ChildLayer, "class zorvan::ChildLayer");
ZORVAN_REGISTER_OBJECT(Layer, "class zorvan::Layer");
ZORVAN_REGISTER_OBJECT(RotLayer, "class zorvan::RotLayer");
ZORVAN_REGISTER_OBJECT(ChildRotLayer, "class zorvan::ChildRotLayer");
ZORVAN_REGISTER_OBJECT(ScrolledLayer, "class zorvan::ScrolledLayer");

// The root layer is the Globals object itself.
Layer::Layer() { setParent(getGlobals()); }

RotLayer::RotLayer() { setAxis(ulk::vector4(0, 0, 1, 1)); }

ChildRotLayer::ChildRotLayer() { setAxis(ulk::vector4(0, 0, 1, 1)); }

void ScrolledLayer::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    scroll();
}

void ScrolledLayer::scroll() {
    // The stored position is relative, so the scroll must be in the parent's axes: under a parent
    // turned 90 degrees about z, a scroll along world x becomes a move along the parent's y axis.
    const ulk::vector4 d = ulk::matrix44::transform(getParentInverseMatrix(), getGlobalsVector());
    const ulk::vector4& p = getRelativePosition();
    setPosition(ulk::vector4(p.x + d.x, p.y + d.y, p.z + d.z, p.w + d.w));
}

}  // namespace zorvan
