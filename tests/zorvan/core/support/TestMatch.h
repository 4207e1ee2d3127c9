#pragma once
#include <cstdint>
#include <string>

#include "ulk/Box.h"
#include "ulk/matrix.h"
#include "zorvan/core/support/MixinKit.h"

namespace zorvan {
namespace test {

// The stand-in match with the frame, level and step state a test sets.
class TestMatch : public CountingGame {
public:
    int32_t getFrame() override { return frame; }
    int32_t getLevel() override { return level; }
    bool isUpdating() override { return updating; }

    int32_t frame = 0;
    int32_t level = 0;
    bool updating = true;
};

// Stream bytes of one value, for comparing values bit for bit.
inline std::string bitsOf(const ulk::vector4& v) { return hex(Bytes().vec4(v).bytes); }
inline std::string bitsOf(const ulk::matrix44& m) { return hex(Bytes().mat(m).bytes); }
inline std::string bitsOf(const ulk::Box& b) { return hex(Bytes().vec4(b.max).vec4(b.min).bytes); }
inline std::string bitsOf(const ulk::Rect& r) { return hex(Bytes().f32(r.maxX).f32(r.maxY).f32(r.minX).f32(r.minY).bytes); }

inline ulk::matrix44 translation(float x, float y, float z) {
    ulk::matrix44 m;
    m.translate(x, y, z);
    return m;
}

}  // namespace test
}  // namespace zorvan
