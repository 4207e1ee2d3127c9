#pragma once
// A small match for the enemy-family tests: players whose ships the
// behaviours aim at, frame stepping of every object in creation order, and
// message helpers that hand a handler one message directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "ulk/bbuffer.h"
#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Controler.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/IPlayerInfo.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/support/MixinKit.h"
#include "zorvan/core/support/TestMatch.h"

namespace zorvan {
namespace test {

class Seat : public IPlayerInfo {
public:
    explicit Seat(IPlayer* ship) : ship_(ship) {}
    void serialize(ulk::bostream&) const override {}
    void reconstructLinkage() override {}
    int32_t getSID() const override { return 1; }
    std::string getName() const override { return "p"; }
    IPlayer* getShip() const override { return ship_; }
    boost::intrusive_ptr<IInputStream> getInput() const override { return nullptr; }
    const ulk::vector4& getPosition() const override { return position_; }
    int32_t getRespawnTime() const override { return 0; }
    void setPosition(const ulk::vector4& p) override { position_ = p; }
    void setRespawnTime(int32_t) override {}
    IPlayer* respawn() override { return ship_; }

private:
    IPlayer* ship_;
    ulk::vector4 position_{0, 0, 0, 1};
};

// Every object of the match of that class, in list order.
template <typename T>
std::vector<T*> objectsOf(IGame& game) {
    std::vector<T*> found;
    for (GameObject* o : game.getObjects())
        if (T* t = dynamic_cast<T*>(o)) found.push_back(t);
    return found;
}

// The object's controller as the class C, or null.
template <typename C, typename T>
C* controlerOf(T* object) {
    return dynamic_cast<C*>(object->getControler().get());
}

// A contact partner of any kind.
class Partner : public Block {
public:
    explicit Partner(uint16_t kind) : kind_(kind) {}
    uint16_t getKind() const override { return kind_; }

private:
    uint16_t kind_;
};

// The test match with a seat list and its own frame counter.
class EnemyMatch : public TestMatch {
public:
    uint32_t getPlayerCount() override { return static_cast<uint32_t>(seats.size()); }
    boost::intrusive_ptr<IPlayerInfo> getPlayer(uint32_t i) override { return seats.at(i); }
    void seat(IPlayer* ship) { seats.push_back(new Seat(ship)); }

    // One frame: every object alive at its start gets its update message
    // and handles its queue; objects made meanwhile start next frame.
    void tick() {
        ++frame;
        const std::vector<GameObject*> now = getObjects();
        for (GameObject* o : now)
            if (!o->isDead()) sync().sendUpdateMessage(nullptr, o);
        for (GameObject* o : now) o->step();
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) tick();
    }
    // Every queue handled without an update.
    void settle() {
        const std::vector<GameObject*> now = getObjects();
        for (GameObject* o : now) o->processMessages();
    }

    // An enemy placed and built as the spawners do: position, direction,
    // then the construction message, handled at once.
    template <typename T>
    T* spawn(IControler* c, const ulk::vector4& at, const ulk::vector4& dir) {
        T* t = new T(boost::intrusive_ptr<IControler>(c));
        t->setPosition(at);
        return construct(t, dir);
    }
    template <typename T>
    T* construct(T* t, const ulk::vector4& dir) {
        t->setDirection(dir);
        sync().sendConstructMessage(nullptr, t);
        settle();
        return t;
    }

    // One frame of one object: its update message, then its step.
    void stepOne(GameObject* o) {
        sync().sendUpdateMessage(nullptr, o);
        o->step();
    }

    template <typename T>
    std::vector<T*> all() {
        return objectsOf<T>(*this);
    }

    std::vector<boost::intrusive_ptr<IPlayerInfo>> seats;
};

// One object record through the stream reader's two passes; the game owns
// what was read.
inline GameObject* readObject(FakeGame& game, ulk::bistream& record) {
    clearLinkageQueue();
    GameObject* read = DeserializeObject(record);
    game.adopt(read);
    read->reconstructLinkage();
    return read;
}

// The class name the object's record begins with.
inline std::string recordName(const GameObject& object) {
    ulk::bbuffer record;
    SerializeObject(record, object);
    std::string name;
    ulk::readString(record, name);
    return name;
}

// Reading the object's record less its last `missing` bytes raises.
inline void expectCutRecordRaises(const GameObject& object, size_t missing) {
    ulk::bbuffer whole;
    SerializeObject(whole, object);
    ulk::bbuffer cut;
    cut.write(whole.bytes().data(), whole.size() - missing);
    clearLinkageQueue();
    EXPECT_THROW(DeserializeObject(cut), Error) << "record short by " << missing;
}

// The record with the 4-byte id that ends `fromEnd` bytes before its end
// replaced by `id`: it reads, but resolving its links raises.
inline void expectLinkRefused(FakeGame& game, std::vector<char> record, size_t fromEnd, uint32_t id) {
    const size_t at = record.size() - fromEnd;
    for (int i = 0; i < 4; ++i) record[at + i] = static_cast<char>((id >> (8 * i)) & 0xFF);
    ulk::bbuffer bad;
    bad.write(record.data(), record.size());
    clearLinkageQueue();
    GameObject* read = DeserializeObject(bad);
    game.adopt(read);
    EXPECT_THROW(read->reconstructLinkage(), Error);
}

inline void hitWith(GameObject* target, GameObject* sender, float amount, GameObject* source = nullptr) {
    DamageMessage m;
    m.sender = sender;
    m.receiver = target;
    m.amount = amount;
    m.source = source;
    target->onDamage(&m);
}
inline void destroyWith(GameObject* target, GameObject* sender, uint32_t value = 0) {
    DestroyMessage m;
    m.sender = sender;
    m.receiver = target;
    m.value = value;
    target->onDestroy(&m);
}
inline void touch(GameObject* target, GameObject* partner, const ulk::vector4& normal = ulk::vector4(1, 0, 0, 0)) {
    CollideMessage m;
    m.sender = partner;
    m.receiver = target;
    m.position = target->getPosition();
    m.normal = normal;
    m.depth = 1;
    target->onCollide(&m);
}
inline void push(GameObject* target, GameObject* sender, const ulk::vector4& v) {
    AccelMessage m;
    m.sender = sender;
    m.receiver = target;
    m.accel = v;
    target->onAccel(&m);
}

}  // namespace test
}  // namespace zorvan
