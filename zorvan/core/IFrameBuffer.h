#pragma once
#include <cstdint>

#include "zorvan/core/RefCounter.h"

namespace zorvan {

// A copy of the screen in a texture. Map texture coordinates with
// width / texture width and height / texture height.
class IFrameBuffer : public RefCounter {
public:
    virtual void bind() = 0;
    virtual void unbind() = 0;
    virtual int32_t getTextureWidth() const = 0;
    virtual int32_t getTextureHeight() const = 0;
    virtual int32_t getWidth() const = 0;
    virtual int32_t getHeight() const = 0;
};

}  // namespace zorvan
