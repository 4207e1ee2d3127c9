#pragma once
#include <GL/glew.h>

#include <cstdint>
#include <vector>

#include "ulk/Box.h"
#include "zorvan/core/RefCounter.h"

namespace zorvan {

// The vertices of one small model in an interleaved array layout, drawn as
// quads from a GL buffer object or from ordinary memory.
class IVertexBufferObject : public RefCounter {
public:
    ~IVertexBufferObject() override {}
    virtual void bind() = 0;
    virtual void unbind() = 0;
    // count x stride writable bytes; unlock when done.
    virtual void* lock() = 0;
    virtual void unlock() = 0;
    // glDrawArrays over all vertices; the caller binds before and unbinds after.
    virtual void draw() = 0;
};

class VertexBufferObject : public IVertexBufferObject {
public:
    // format: GL_V2F, GL_V3F, GL_N3F_V3F, GL_T2F_V3F or GL_T2F_N3F_V3F;
    // anything else throws Error "VertexBufferObject::VertexBufferObject()".
    // usage 0 keeps the vertices in memory; so does bufferObjects false (the
    // configuration's "vertex_buffer" switch). Needs a current GL context
    // unless the vertices end up in memory.
    VertexBufferObject(int32_t count, GLenum format, int32_t stride, GLenum usage, bool bufferObjects = true);
    ~VertexBufferObject() override;

    VertexBufferObject(const VertexBufferObject&) = delete;
    VertexBufferObject& operator=(const VertexBufferObject&) = delete;

    void bind() override;
    void unbind() override;
    // Throws Error "VertexBufferObject::lock()" when the driver cannot map
    // the buffer, rather than hand out a null pointer.
    void* lock() override;
    void unlock() override;
    void draw() override;

    GLuint getBuffer() const { return buffer_; }
    int32_t getStride() const { return stride_; }
    int32_t getCount() const { return count_; }
    GLenum getMode() const { return mode_; }
    GLenum getFormat() const { return format_; }
    GLenum getUsage() const { return usage_; }
    bool isInMemory() const { return buffer_ == 0; }

    // lock, copy count x stride bytes from data, unlock.
    void fill(const void* data);

private:
    GLuint buffer_;
    int32_t stride_;
    int32_t count_;
    GLenum mode_;
    GLenum format_;
    GLenum usage_;
    std::vector<uint8_t> memory_;
};

// The 24 vertices (GL_N3F_V3F, 24 bytes each) of the six faces of a box,
// each face's corners counter-clockwise seen from outside. The array is one
// static buffer: the next call overwrites it.
const float* makeBoxVertices(const ulk::Box& box);

}  // namespace zorvan
