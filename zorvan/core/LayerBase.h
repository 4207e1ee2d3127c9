#pragma once
#include <cstdint>
#include <string>

#include "ulk/matrix.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/ILayer.h"

namespace zorvan {

// A moving coordinate frame. It counts the objects hanging on it and kills
// itself when the last one leaves; one that never had any lives until
// something kills it.
class LayerBase : public HavePosition<ILayer> {
public:
    typedef HavePosition<ILayer> Base;

    // Registers the layer with the current Game.
    LayerBase();

    // base, ref (4 bytes), inverseMatrix (16 floats)
    void serialize(ulk::bostream& out) const override;
    explicit LayerBase(ulk::bistream& in);

    void attachChild() override;
    // The detach that brings the count to 0 sends the layer a KillMessage.
    void detachChild() override;
    // As of the layer's last step: during its own update, the previous
    // frame's.
    const ulk::matrix44& getInverseMatrix() override { return inverseMatrix; }

    // processMessages, then the inverse of the matrix they left.
    void step() override;
    std::string describe() const override;

    int32_t getChildCount() const { return ref; }

protected:
    int32_t ref;
    ulk::matrix44 inverseMatrix;
};

}  // namespace zorvan
