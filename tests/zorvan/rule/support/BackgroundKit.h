/*
 * Stands in for a full game so that background objects can be built, drawn random numbers and
 * streamed in isolation. A BgMatch makes itself the current game on construction, collects objects
 * through addObject and adopt, and on destruction releases them and clears the current game.
 * Random numbers come from a script the test fills in, which makes results repeatable. bytesOf,
 * Bytes and tail serve the stream checks: the first gives an object's real bytes, the second
 * builds expected ones, the third cuts out the end of a record.
 */
#pragma once
// A minimal current match for the background tests: an object list that it
// releases, a match camera, a scripted match generator that counts its
// draws and a local session id.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "ulk/Camera.h"
#include "ulk/bbuffer.h"
#include "ulk/streamio.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/IPlayerInfo.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {
namespace bgtest {

// A participant known only by its session id, so that teams can take it.
class Participant : public IPlayerInfo {
public:
    explicit Participant(int32_t sid) : sid_(sid) {}
    void serialize(ulk::bostream&) const override {}
    void reconstructLinkage() override {}
    int32_t getSID() const override { return sid_; }
    std::string getName() const override { return "p" + std::to_string(sid_); }
    IPlayer* getShip() const override { return nullptr; }
    boost::intrusive_ptr<IInputStream> getInput() const override { return nullptr; }
    const ulk::vector4& getPosition() const override { return position_; }
    int32_t getRespawnTime() const override { return 0; }
    void setPosition(const ulk::vector4& p) override { position_ = p; }
    void setRespawnTime(int32_t) override {}
    IPlayer* respawn() override { return nullptr; }

private:
    int32_t sid_;
    ulk::vector4 position_;
};

// Keep one alive at a time, because the destructor sets the current game to null whichever match
// is current. Space queries find nothing and leave the caller's list as it was.
class BgMatch : public IGame {
public:
    BgMatch() : method_(new ThreadSpecificMethodSync()) { setCurrentGame(this); }
    ~BgMatch() override {
        // Each list entry stands for one reference, given up here; neither addObject nor adopt
        // takes an extra one, so an object must not be listed twice. This runs before the members
        // are destroyed and while this match is still current, so objects can reach it as they go.
        for (GameObject* object : objects_) object->release();
        setCurrentGame(nullptr);
    }

    IThreadSpecificMethod* getThreadSpecificMethod() override { return method_.get(); }
    void addObject(GameObject* object) override { objects_.push_back(object); }
    GameObject* getObject(uint32_t id) override {
        for (GameObject* object : objects_)
            if (object->getId() == id) return object;
        return nullptr;
    }
    void getObjectsInSphere(std::vector<GameObject*>&, const ulk::vector4&, float) override {}
    void getObjectsInBox(std::vector<GameObject*>&, const ulk::Box&) override {}
    std::vector<GameObject*>& getObjects() override { return objects_; }
    ulk::PerspectiveCamera* getCamera() override { return &camera; }
    const ulk::matrix44* getBillboardMatrix() override { return &billboard_; }
    int32_t getFrame() override { return 0; }
    float getRandom() override {
        // The script repeats: with {0.1, 0.9} the draws give 0.1, 0.9, 0.1. The empty check also
        // keeps the remainder from dividing by zero. Replacing the script midway does not rewind
        // it; set draws to 0 for that.
        const float r = script.empty() ? 0.5f : script[draws % script.size()];
        ++draws;
        return r;
    }
    int32_t getLevel() override { return 0; }
    bool isUpdating() override { return true; }
    int32_t getLocalPlayerSID() override { return localSID; }
    // Every session id has a participant.
    boost::intrusive_ptr<IPlayerInfo> getPlayerBySID(int32_t sid) override { return new Participant(sid); }

    // Takes an object read from a stream.
    void adopt(GameObject* object) { objects_.push_back(object); }

    ulk::PerspectiveCamera camera;
    std::vector<float> script;
    size_t draws = 0;
    int32_t localSID = 0;

private:
    boost::intrusive_ptr<ThreadSpecificMethodSync> method_;
    std::vector<GameObject*> objects_;
    ulk::matrix44 billboard_;
};

template <typename T>
std::vector<char> bytesOf(const T& object) {
    ulk::bbuffer b;
    object.serialize(b);
    return b.bytes();
}

// Little-endian stream bytes of a few values, for golden comparisons.
struct Bytes {
    std::vector<char> bytes;
    Bytes& i32(int32_t v) {
        // The cast to unsigned makes the shifts well defined for negative values: -2 becomes FE FF
        // FF FF.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& f32(float f) {
        uint32_t u;
        // Copies the bit pattern, so comparisons are exact: 1.0f gives 00 00 80 3F, and -0.0f
        // differs from 0.0f.
        std::memcpy(&u, &f, 4);
        return i32(static_cast<int32_t>(u));
    }
    Bytes& vec4(float x, float y, float z, float w) { return f32(x).f32(y).f32(z).f32(w); }
    Bytes& u8(int v) {
        bytes.push_back(static_cast<char>(v));
        return *this;
    }
};

inline std::vector<char> tail(const std::vector<char>& bytes, size_t n) {
    // Asking for more bytes than there are returns them all, since stepping back past the
    // beginning would be undefined.
    return n <= bytes.size() ? std::vector<char>(bytes.end() - n, bytes.end()) : bytes;
}

}  // namespace bgtest
}  // namespace zorvan
