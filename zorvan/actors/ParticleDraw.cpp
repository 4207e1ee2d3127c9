/*
 * Turns batch records into textured quads drawn with one call, or draws a single sprite through a
 * shared vertex buffer. Batched vertices are transformed on the CPU, which lets quads with
 * different matrices share the call, while the single sprite multiplies its matrix onto the GL
 * stack. Both textured drawers finish through endAdditive, which puts back the lighting, depth and
 * blend state.
 */
#include "zorvan/actors/ParticleDraw.h"

#include <GL/glew.h>

#include <cstring>

#include "ulk/MatrixSaver.h"
#include "ulk/matrix.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/IGame.h"

namespace zorvan {

namespace {

constexpr int kFloatsPerVertex = 6;  // T2F_C4UB_V3F: 24 bytes

// Kept for the whole program: once grown, a frame allocates nothing.
std::vector<float>& vertexArray() {
    static std::vector<float> vertices;
    return vertices;
}

// Throws in place of returning null, so the drawers here can use the result directly.
IResource& resource() {
    IResource* r = getActorResource();
    if (!r) throw Error("no resource manager");
    return *r;
}

void putVertex(float* out, float u, float v, const uint8_t* color, const ulk::matrix44& m, float y, float z) {
    // Model-space x is always 0 for a particle quad.
    out[0] = u;
    out[1] = v;
    // The four colour bytes are copied bit for bit into one float slot, where the interleaved
    // format expects them; a numeric conversion would destroy them.
    std::memcpy(&out[2], color, 4);
    // The matrix is column-major, and its first column drops out because x is 0. The corner y = 1,
    // z = -1 gets x = m[4] - m[8] + m[12].
    out[3] = m.m[4] * y + m.m[8] * z + m.m[12];
    out[4] = m.m[5] * y + m.m[9] * z + m.m[13];
    out[5] = m.m[6] * y + m.m[10] * z + m.m[14];
}

void beginAdditive() {
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_TEXTURE_2D);
}

void endAdditive() {
    glDisable(GL_TEXTURE_2D);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LIGHTING);
}

}  // namespace

void writeParticleVertices(const BatchRecord& r, float* out) {
    // The corners go round the quad in order, as GL_QUADS needs; swapping two neighbours would
    // draw a crossed shape.
    putVertex(out + 0 * kFloatsPerVertex, r.uMin, r.vMin, r.color, r.matrix, 1, 1);
    putVertex(out + 1 * kFloatsPerVertex, r.uMin, r.vMax, r.color, r.matrix, -1, 1);
    putVertex(out + 2 * kFloatsPerVertex, r.uMax, r.vMax, r.color, r.matrix, -1, -1);
    putVertex(out + 3 * kFloatsPerVertex, r.uMax, r.vMin, r.color, r.matrix, 1, -1);
}

void drawParticleQuads(const std::vector<BatchRecord*>& records) {
    if (records.empty()) return;
    std::vector<float>& vertices = vertexArray();
    // Ten records need 10 * 4 * 6 = 240 floats. The resize may move the storage, so the write
    // pointer is taken after it.
    vertices.resize(records.size() * 4 * kFloatsPerVertex);
    float* out = vertices.data();
    for (const BatchRecord* r : records) {
        writeParticleVertices(*r, out);
        out += 4 * kFloatsPerVertex;
    }
    glInterleavedArrays(GL_T2F_C4UB_V3F, 0, vertices.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(records.size() * 4));
    // glInterleavedArrays enabled the arrays; nothing else expects them on.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glColor4f(1, 1, 1, 1);
    // Drops the contents but keeps the capacity for the next batch.
    vertices.clear();
}

void drawAdditiveParticles(const std::string& texture, const std::vector<BatchRecord*>& records,
                           bool depthTestOff) {
    // Looked up before any state changes, so a missing resource manager throws with the GL state
    // untouched.
    boost::intrusive_ptr<ulk::Texture> t = resource().getTexture(texture);
    beginAdditive();
    if (depthTestOff) glDisable(GL_DEPTH_TEST);
    t->bind();
    drawParticleQuads(records);
    t->unbind();
    if (depthTestOff) glEnable(GL_DEPTH_TEST);
    endAdditive();
}

void drawSpritePlane(const ulk::vector4& position, const std::string& texture, const ulk::vector4& scale,
                     float angle) {
    static boost::intrusive_ptr<IVertexBufferObject> plane;
    if (!plane) plane = resource().getVertexBuffer("plane");
    ulk::ModelviewMatrixSaver saver;
    ulk::matrix44 m;
    m.translate(position);
    if (IGame* game = getCurrentGame()) {
        if (const ulk::matrix44* billboard = game->getBillboardMatrix()) m = ulk::matrix44::multiply(m, *billboard);
    }
    // Turning after the billboard step spins the sprite in its own plane, so it goes on facing the
    // camera.
    m.rotateX(angle);
    m.scale(scale.x, scale.y, scale.z);
    glMatrixMode(GL_MODELVIEW);
    glMultMatrixf(m.m);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    boost::intrusive_ptr<ulk::Texture> t = resource().getTexture(texture);
    t->bind();
    if (plane) {
        plane->bind();
        plane->draw();
        plane->unbind();
    }
    t->unbind();
    endAdditive();
}

}  // namespace zorvan
