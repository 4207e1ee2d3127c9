/*
 * Keeps a layer's child count and its cached inverse matrix, and puts both on the stream, so a
 * restored layer has its inverse before its first step.
 */
#include "zorvan/core/LayerBase.h"

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(LayerBase, "class zorvan::LayerBase");

LayerBase::LayerBase() : ref(0) {
    IGame* game = getCurrentGame();
    if (!game) throw Error("LayerBase::LayerBase() : no current game");
    game->addObject(this);
}

void LayerBase::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, ref);
    ulk::writeMatrix44(out, inverseMatrix);
}

LayerBase::LayerBase(ulk::bistream& in) : Base(in), ref(0) {
    ulk::readInt32(in, ref);
    ulk::readMatrix44(in, inverseMatrix);
    checkRead(in, "LayerBase::LayerBase()");
}

void LayerBase::attachChild() { ++ref; }

// Exactly 0 triggers the kill: two attached children need two detaches. The message has no sender.
void LayerBase::detachChild() {
    --ref;
    if (ref == 0) getThreadSpecificMethod()->sendKillMessage(nullptr, this);
}

void LayerBase::step() {
    processMessages();
    // Messages come first because they may move the layer, and the inverse must match the matrix
    // they leave.
    inverseMatrix = getMatrix();
    inverseMatrix.invert();
}

std::string LayerBase::describe() const { return Base::describe() + formatText("  ref: %d\n", ref); }

}  // namespace zorvan
