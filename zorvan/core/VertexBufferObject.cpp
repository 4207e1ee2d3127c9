#include "zorvan/core/VertexBufferObject.h"

#include <cstring>

#include "zorvan/core/Error.h"

namespace zorvan {

namespace {
bool isAcceptedFormat(GLenum format) {
    return format == GL_V2F || format == GL_V3F || format == GL_N3F_V3F || format == GL_T2F_V3F ||
           format == GL_T2F_N3F_V3F;
}
}  // namespace

VertexBufferObject::VertexBufferObject(int32_t count, GLenum format, int32_t stride, GLenum usage, bool bufferObjects)
    : buffer_(0), stride_(stride), count_(count), mode_(GL_QUADS), format_(format), usage_(usage) {
    if (!bufferObjects) usage_ = 0;
    if (!isAcceptedFormat(format)) throw Error("VertexBufferObject::VertexBufferObject()");
    if (count < 0 || stride < 0) throw Error("VertexBufferObject::VertexBufferObject()");
    const size_t bytes = size_t(count) * size_t(stride);
    if (usage_ != 0) {
        glGenBuffers(1, &buffer_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, usage_);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    } else {
        memory_.assign(bytes, 0);
    }
}

VertexBufferObject::~VertexBufferObject() {
    if (buffer_ != 0) glDeleteBuffers(1, &buffer_);
}

void VertexBufferObject::bind() {
    if (buffer_ != 0) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glInterleavedArrays(format_, stride_, nullptr);
    } else {
        glInterleavedArrays(format_, stride_, memory_.data());
    }
}

void VertexBufferObject::unbind() {
    if (buffer_ != 0) glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void* VertexBufferObject::lock() {
    if (buffer_ == 0) return memory_.data();
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    void* p = glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY);
    if (p == nullptr) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        throw Error("VertexBufferObject::lock()");
    }
    return p;
}

void VertexBufferObject::unlock() {
    if (buffer_ == 0) return;
    glUnmapBuffer(GL_ARRAY_BUFFER);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void VertexBufferObject::draw() { glDrawArrays(mode_, 0, count_); }

void VertexBufferObject::fill(const void* data) {
    void* p = lock();
    std::memcpy(p, data, size_t(count_) * size_t(stride_));
    unlock();
}

const float* makeBoxVertices(const ulk::Box& box) {
    static float vertices[24 * 6];
    const ulk::vector4& M = box.max;
    const ulk::vector4& m = box.min;
    struct Face {
        float nx, ny, nz;
        float p[4][3];
    };
    const Face faces[6] = {
        {1, 0, 0, {{M.x, M.y, M.z}, {M.x, m.y, M.z}, {M.x, m.y, m.z}, {M.x, M.y, m.z}}},
        {-1, 0, 0, {{m.x, M.y, M.z}, {m.x, M.y, m.z}, {m.x, m.y, m.z}, {m.x, m.y, M.z}}},
        {0, 1, 0, {{M.x, M.y, M.z}, {M.x, M.y, m.z}, {m.x, M.y, m.z}, {m.x, M.y, M.z}}},
        {0, -1, 0, {{M.x, m.y, M.z}, {m.x, m.y, M.z}, {m.x, m.y, m.z}, {M.x, m.y, m.z}}},
        {0, 0, 1, {{M.x, M.y, M.z}, {m.x, M.y, M.z}, {m.x, m.y, M.z}, {M.x, m.y, M.z}}},
        {0, 0, -1, {{M.x, M.y, m.z}, {M.x, m.y, m.z}, {m.x, m.y, m.z}, {m.x, M.y, m.z}}},
    };
    float* out = vertices;
    for (const Face& f : faces)
        for (const auto& p : f.p) {
            *out++ = f.nx;
            *out++ = f.ny;
            *out++ = f.nz;
            *out++ = p[0];
            *out++ = p[1];
            *out++ = p[2];
        }
    return vertices;
}

}  // namespace zorvan
