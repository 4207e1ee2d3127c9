#pragma once
// Helpers for the mix-in tests: expected stream bytes written field by
// field, a match whose random draws are scripted and counted, and object
// record round trips through the class registry.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "ulk/matrix.h"
#include "ulk/streamio.h"
#include "ulk/vector.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/ILayer.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/support/FakeGame.h"

namespace zorvan {
namespace test {

// Little-endian bytes, appended one field at a time.
class Bytes {
public:
    Bytes& u8(int v) {
        bytes.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& i32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& f32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return i32(v);
    }
    Bytes& vec4(float x, float y, float z, float w) { return f32(x).f32(y).f32(z).f32(w); }
    Bytes& vec4(const ulk::vector4& v) { return vec4(v.x, v.y, v.z, v.w); }
    Bytes& mat(const ulk::matrix44& m) {
        for (float f : m.m) f32(f);
        return *this;
    }
    Bytes& identity() { return mat(ulk::matrix44()); }
    Bytes& str(const std::string& s) {
        i32(static_cast<uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // The GameObject part of an object whose queue is empty and which is
    // neither killed nor destroyed: id, message count 0, killed, destroyed.
    Bytes& gameObject(uint32_t id) { return i32(id).i32(0).u8(0).u8(0); }

    std::vector<char> bytes;
};

// A match whose generator hands out a script of values and counts draws.
class CountingGame : public FakeGame {
public:
    float getRandom() override {
        const float r = script.empty() ? 0.5f : script[draws % script.size()];
        ++draws;
        return r;
    }

    std::vector<float> script;
    size_t draws = 0;
};

// A layer that counts its children and kills itself at the last detach.
class Frame : public HavePosition<ILayer> {
public:
    explicit Frame(int children = 0) : ref(children) { getCurrentGame()->addObject(this); }
    void attachChild() override { ++ref; }
    void detachChild() override {
        if (--ref == 0) getThreadSpecificMethod()->sendKillMessage(nullptr, this);
    }
    const ulk::matrix44& getInverseMatrix() override { return inverse; }

    int ref;
    ulk::matrix44 inverse;
};

inline std::vector<char> serialized(const GameObject& object) {
    ulk::bbuffer b;
    object.serialize(b);
    return b.bytes();
}

// Writes the record, reads it back through the registry (both passes) and
// checks that exactly the written bytes were read and that the copy writes
// them again. The copy is handed to the game, which releases it.
template <typename T>
T* registryRoundTrip(FakeGame& game, const GameObject& object) {
    ulk::bbuffer b;
    SerializeObject(b, object);
    clearLinkageQueue();
    GameObject* read = DeserializeObject(b);
    EXPECT_EQ(b.tellRead(), b.size()) << "reader stopped inside the record";
    game.adopt(read);
    read->reconstructLinkage();
    EXPECT_TRUE(getLinkageQueue().empty()) << "ids pushed and popped differ";
    ulk::bbuffer again;
    SerializeObject(again, *read);
    EXPECT_EQ(hex(again.bytes()), hex(b.bytes()));
    T* typed = dynamic_cast<T*>(read);
    EXPECT_NE(typed, nullptr);
    return typed;
}

}  // namespace test
}  // namespace zorvan

ZORVAN_REGISTER_TYPE_NAME(zorvan::test::Frame, "class zorvan::test::Frame");
