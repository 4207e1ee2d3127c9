#pragma once
#include <cstdint>
#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "ulk/FrameBufferObject.h"
#include "ulk/ProgramObject.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/IEffect.h"

namespace zorvan {

// The glow: the bright parts of the frame blurred by "bloom.fsh" at three
// resolutions and added back. Draws only with "shader" on and "bloom"
// above 0.001; its program and targets are made on its first draw.
class Bloom : public HavePosition<IEffect> {
public:
    typedef HavePosition<IEffect> Base;

    // Registers with the Game.
    Bloom();

    // base, width (4 bytes), height (4 bytes)
    void serialize(ulk::bostream& out) const override;
    // The program and targets are rebuilt on the next draw.
    explicit Bloom(ulk::bistream& in);

    void draw() override;
    float getDrawPriority() const override { return 10.0f; }

    bool isBuilt() const { return program != nullptr; }

    boost::intrusive_ptr<ulk::ProgramObject> program;
    std::shared_ptr<ulk::FrameBufferObject> levelTarget[3];
    std::shared_ptr<ulk::FrameBufferObject> spareTarget[3];
    std::shared_ptr<ulk::FrameBufferObject> resultTarget;
    int32_t width;
    int32_t height;

private:
    void build();
};

}  // namespace zorvan
