#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "ulk/Box.h"
#include "ulk/bstream.h"
#include "ulk/streamio.h"
#include "ulk/vector.h"
#include "zorvan/core/Box.h"
#include "zorvan/core/BoxGeometry.h"
#include "zorvan/core/Dummy.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/HaveDirection.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/LookRandom.h"
#include "zorvan/core/RefCounter.h"
#include "zorvan/rule/LineTexture.h"

namespace zorvan {

typedef Box<HavePosition<Dummy<RefCounter>>> PlainBlockBase;
typedef HaveDirection<PlainBlockBase> DirectedBlockBase;

// What the four background block classes share: a 60-unit cube, its line
// texture, its velocity, and the texture coordinates of set 1 (the -x face
// on one texel) or set 2 (every face on the unit square), each face
// mirrored on two look-only coin flips.
template <typename B, int Set>
class LineTexturedBlock : public B {
public:
    static constexpr float kHalfSize = 30.0f;

    LineTexturedBlock() : velocity(0, 0, 0, 1) {
        this->setBox(ulk::Box(ulk::vector4(-kHalfSize, -kHalfSize, -kHalfSize, 1),
                              ulk::vector4(kHalfSize, kHalfSize, kHalfSize, 1)));
    }
    // The subclass reads the velocity and its own fields; the texture
    // waits for the background's first shader render.
    explicit LineTexturedBlock(ulk::bistream& in) : B(in), velocity(0, 0, 0, 1) {}

    // The new texture is retained before the old one goes.
    void setTexture(LineTexture* t) { texture = t; }

    void makeTexcoords(float texcoords[kBoxVertexCount][2], const ulk::vector4&, const ulk::vector4&) override {
        static const float P[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
        static const float Q[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
        static const float Z[4][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
        const float(*faces[6])[2] = {P, Set == 1 ? Z : P, P, Q, P, P};
        for (int f = 0; f < 6; ++f) {
            for (int c = 0; c < 4; ++c) {
                texcoords[f * 4 + c][0] = faces[f][c][0];
                texcoords[f * 4 + c][1] = faces[f][c][1];
            }
            const float flipU = getRandomFloat();
            if (flipU < 0.5f)
                for (int c = 0; c < 4; ++c) texcoords[f * 4 + c][0] = 1 - texcoords[f * 4 + c][0];
            const float flipV = getRandomFloat();
            if (flipV < 0.5f)
                for (int c = 0; c < 4; ++c) texcoords[f * 4 + c][1] = 1 - texcoords[f * 4 + c][1];
        }
    }

    // Position + velocity (x, y, z); the subclass wraps z.
    ulk::vector4 moved() const {
        ulk::vector4 p = this->getPosition();
        p.x += velocity.x;
        p.y += velocity.y;
        p.z += velocity.z;
        return p;
    }

    boost::intrusive_ptr<LineTexture> texture;
    ulk::vector4 velocity;
};

// Greater z first; equal z in any order.
template <typename T>
void sortBlocksByDepth(std::vector<boost::intrusive_ptr<T>>& blocks) {
    std::sort(blocks.begin(), blocks.end(),
              [](const boost::intrusive_ptr<T>& a, const boost::intrusive_ptr<T>& b) {
                  return a->getPosition().z > b->getPosition().z;
              });
}

// A 4-byte count, then each block's stream form.
template <typename T>
void writeBlocks(ulk::bostream& out, const std::vector<boost::intrusive_ptr<T>>& blocks) {
    ulk::writeInt32(out, static_cast<uint32_t>(blocks.size()));
    for (const boost::intrusive_ptr<T>& b : blocks) b->serialize(out);
}
// The count is bounded by the bytes that remain (a block is far larger
// than minBytes); a short block raises.
template <typename T>
void readBlocks(ulk::bistream& in, std::vector<boost::intrusive_ptr<T>>& blocks, const char* what) {
    uint32_t count = 0;
    ulk::readInt32(in, count);
    // Position, matrix and box model alone take over 800 bytes.
    if (in.readFailed() || !ulk::checkCount(in, count, 800)) throw Error(std::string(what) + " : bad block count");
    blocks.clear();
    blocks.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        boost::intrusive_ptr<T> b(new T(in));
        blocks.push_back(b);
    }
}

}  // namespace zorvan
