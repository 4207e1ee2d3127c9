#pragma once
#include "ulk/matrix.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/Kind.h"

namespace zorvan {

// A moving coordinate frame that counts the objects attached to it.
class ILayer : public GameObject {
public:
    ILayer() {}
    explicit ILayer(ulk::bistream& in) : GameObject(in) {}

    uint16_t getKind() const override { return kKindLayer; }

    virtual void attachChild() = 0;
    // The last detach kills the layer.
    virtual void detachChild() = 0;
    // Inverse of the model matrix as of the layer's last step.
    virtual const ulk::matrix44& getInverseMatrix() = 0;
};

}  // namespace zorvan
