/*
 * Implements match objects that record what they are sent, so that tests can compare two runs by
 * one digest. Messages enter through dispatch, which logs them in the process-wide log and then
 * passes them to the base class. Objects built without a stream join the current match if there is
 * one; the stream constructors leave that to the caller. Both solids hold their position twice, in
 * a field and in the collision shape, and setPosition keeps the two in step.
 */
#include "zorvan/core/support/GameFixtures.h"

#include <any>
#include <cstdio>
#include <cstring>

#include "ulk/streamio.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {
namespace gametest {

ZORVAN_REGISTER_OBJECT(TestSolid, "class zorvan::gametest::TestSolid");
ZORVAN_REGISTER_OBJECT(TestFraction, "class zorvan::gametest::TestFraction");

namespace {

// Hashes the exact bit pattern, so even 0.0 and -0.0 give different digests.
uint64_t bitsOf(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

}  // namespace

MessageLog& MessageLog::get() {
    static MessageLog log;
    return log;
}

void MessageLog::reset(uint32_t baseId) {
    // Same start value as the member's initializer, so a reset log and a new one begin alike. The
    // enabled and keep-text switches survive a reset.
    hash_ = 1469598103934665603ull;
    count_ = 0;
    base_ = baseId;
    text_.clear();
}

// Takes the low byte first on any host: 0x0102 enters as 2, 1 and six zeros. The multiply after
// each xor makes the digest depend on order.
void MessageLog::mix(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        hash_ ^= (v >> (8 * i)) & 0xFF;
        hash_ *= 1099511628211ull;
    }
}

// Null gives 0 and the base id gives 1; with base 100, id 103 gives 4. The base must not lie above
// the lowest logged id, because the subtraction is unsigned and wraps.
uint32_t MessageLog::relative(const GameObject* object) const { return object ? object->getId() - base_ + 1 : 0; }

void MessageLog::record(const GameObject& receiver, const Message& m) {
    if (!enabled_) return;
    ++count_;
    mix(relative(&receiver));
    mix(static_cast<uint64_t>(m.getType()));
    mix(relative(m.sender));
    std::string line;
    if (keepText_)
        line = std::to_string(relative(&receiver)) + " " + std::to_string(m.getType()) + " " +
               std::to_string(relative(m.sender));
    // The digest takes the full bits while the text rounds to six digits, so two runs may show
    // equal lines and still differ in digest.
    auto vec = [&](const ulk::vector4& v) {
        mix(bitsOf(v.x));
        mix(bitsOf(v.y));
        mix(bitsOf(v.z));
        mix(bitsOf(v.w));
        if (keepText_) {
            char buf[96];
            std::snprintf(buf, sizeof buf, " (%g %g %g %g)", v.x, v.y, v.z, v.w);
            line += buf;
        }
    };
    // The casts rely on the type number matching the message class. Types without a case add only
    // receiver, type and sender.
    switch (m.getType()) {
        case Message::kDamage: {
            const DamageMessage& d = static_cast<const DamageMessage&>(m);
            mix(bitsOf(d.amount));
            mix(relative(d.source));
            break;
        }
        case Message::kDestroy:
            mix(static_cast<const DestroyMessage&>(m).value);
            break;
        case Message::kCollide: {
            const CollideMessage& c = static_cast<const CollideMessage&>(m);
            vec(c.position);
            vec(c.normal);
            mix(bitsOf(c.depth));
            break;
        }
        case Message::kAccel:
            vec(static_cast<const AccelMessage&>(m).accel);
            break;
        default:
            break;
    }
    if (keepText_) text_.push_back(line);
}

TestFactory::TestFactory() {
    setGameFactory(this);
    setInputDevices(&devices);
}
TestFactory::~TestFactory() {
    // Clears only its own registration, so a factory installed later stays in place when this one
    // goes.
    if (getGameFactory() == this) setGameFactory(nullptr);
    if (getInputDevices() == &devices) setInputDevices(nullptr);
}

GameObject* TestFactory::createFraction() { return new TestFraction(); }

SessionRef FakeInputClient::getSession(int32_t sid) const {
    for (const SessionRef& s : sessions)
        if (s->getSID() == sid) return s;
    return SessionRef();
}

// Shared by all solids of the process; ids pile up over matches until a caller clears it.
std::vector<uint32_t> TestSolid::drawn;

TestSolid::TestSolid(const ulk::vector4& position, float radius, uint16_t kind)
    : position_(position),
      velocity_(0, 0, 0, 0),
      volume_(radius * radius * radius),
      kind_(kind),
      priority_(1.0f),
      parent_(nullptr),
      steered_(false),
      hitLimit_(0) {
    shape_.setRadius(radius);
    shape_.setPosition(position);
    if (IGame* game = getCurrentGame()) game->addObject(this);
}

// Reads in the order serialize writes; changing one means changing the other. Priority, parent,
// steering and hit limit are not in the stream and return to their defaults.
TestSolid::TestSolid(ulk::bistream& in)
    : Solid(in), kind_(0x400), priority_(1.0f), parent_(nullptr), steered_(false), hitLimit_(0) {
    float radius = 0;
    ulk::readVector4(in, position_);
    ulk::readVector4(in, velocity_);
    ulk::readValue(in, radius);
    ulk::readValue(in, volume_);
    ulk::readValue(in, kind_);
    ulk::readValue(in, hits);
    shape_.setRadius(radius);
    shape_.setPosition(position_);
}

// base, position, velocity, radius, volume, kind, hits
void TestSolid::serialize(ulk::bostream& out) const {
    Solid::serialize(out);
    ulk::writeVector4(out, position_);
    ulk::writeVector4(out, velocity_);
    ulk::writeValue(out, shape_.getRadius());
    ulk::writeValue(out, volume_);
    ulk::writeValue(out, kind_);
    ulk::writeValue(out, hits);
}

// Records before handling, so anything the handlers cause to be logged comes after this message.
void TestSolid::dispatch(Message* message) {
    types.push_back(message->getType());
    MessageLog::get().record(*this, *message);
    Solid::dispatch(message);
}

void TestSolid::setPosition(const ulk::vector4& p) {
    position_ = p;
    shape_.setPosition(p);
}

// The overstepping position is kept and only the velocity turns: from x 399 at speed 2 the solid
// goes to 401, then back to 399. There is no limit on z.
void TestSolid::move() {
    ulk::vector4 p(position_.x + velocity_.x, position_.y + velocity_.y, position_.z + velocity_.z, 1);
    if (p.x < -400 || p.x > 400) velocity_.x = -velocity_.x;
    if (p.y < -300 || p.y > 300) velocity_.y = -velocity_.y;
    setPosition(p);
}

void TestSolid::onUpdate(UpdateMessage*) {
    ++steps;
    if (steered_) {
        // The local word as the match read it this frame.
        Game* game = dynamic_cast<Game*>(getCurrentGame());
        const InputStateSender* input = game ? game->getInputStateSender() : nullptr;
        const uint16_t w = input ? input->current : 0;
        const uint16_t before = input ? input->previous : 0;
        // Opposite bits cancel out: 0x09 gives (2, 2), 0x0C gives no x motion. Without a match or
        // an input sender the word is 0 and the solid stands still.
        velocity_ = ulk::vector4((w & 0x08 ? 2.0f : 0.0f) - (w & 0x04 ? 2.0f : 0.0f),
                                 (w & 0x01 ? 2.0f : 0.0f) - (w & 0x02 ? 2.0f : 0.0f), 0, 0);
        // Acts only in the frame where the bit goes from clear to set, so holding it down spawns
        // once.
        if ((w & 0x10) && !(before & 0x10)) {
            ulk::Box box(ulk::vector4(position_.x - 20, position_.y - 20, -5, 1),
                         ulk::vector4(position_.x + 20, position_.y + 20, 5, 1));
            spawnFractions(box, ulk::matrix44(), 5);
        }
        if ((w & 0x20) && !(before & 0x20))
            applyBlast(*getThreadSpecificMethod(), position_, 80.0f, 1.5f);
    }
    // The hook runs after steering and before the move, so a velocity it sets counts in this same
    // step.
    if (onStep) onStep(*this);
    move();
}

void TestSolid::onCollide(CollideMessage* m) {
    ++hits;
    velocity_.x += m->normal.x * -0.05f;
    velocity_.y += m->normal.y * -0.05f;
    // Damage raises the same counter, but only a collision tests it: with limit 3, two damages and
    // one collision send the kill.
    if (hitLimit_ > 0 && hits >= hitLimit_) getThreadSpecificMethod()->sendKillMessage(this, this);
}

void TestSolid::onAccel(AccelMessage* m) {
    velocity_.x += m->accel.x * 0.1f;
    velocity_.y += m->accel.y * 0.1f;
}

void TestSolid::onDamage(DamageMessage*) { ++hits; }

bool TestSolid::call(const std::string& verb, std::any* value) {
    if (verb == "setPosition") {
        // The caller must pass a non-null value holding exactly a ulk::vector4; any other content
        // makes any_cast throw.
        setPosition(std::any_cast<ulk::vector4>(*value));
        return true;
    }
    return Solid::call(verb, value);
}

TestFraction::TestFraction() : position_(0, 0, 0, 1), velocity_(0, 0, 0, 0), life_(0), target_(0) {
    shape_.setRadius(6.0f);
    shape_.setPosition(position_);
    if (IGame* game = getCurrentGame()) game->addObject(this);
}

TestFraction::TestFraction(ulk::bistream& in) : Solid(in), life_(0), target_(0) {
    ulk::readVector4(in, position_);
    ulk::readVector4(in, velocity_);
    ulk::readValue(in, life_);
    ulk::readValue(in, target_);
    // The radius is fixed for every piece, so the stream does not carry it.
    shape_.setRadius(6.0f);
    shape_.setPosition(position_);
}

// base, position, velocity, life, target id
void TestFraction::serialize(ulk::bostream& out) const {
    Solid::serialize(out);
    ulk::writeVector4(out, position_);
    ulk::writeVector4(out, velocity_);
    ulk::writeValue(out, life_);
    ulk::writeValue(out, target_);
}

void TestFraction::dispatch(Message* message) {
    MessageLog::get().record(*this, *message);
    Solid::dispatch(message);
}

void TestFraction::setPosition(const ulk::vector4& p) {
    position_ = p;
    shape_.setPosition(p);
}

void TestFraction::scatter(IGame& game, float width, float height, float speed) {
    // Separate statements fix the order of the draws, which C++ leaves open among function
    // arguments. A draw of 0.75 over width 800 gives x = 600 - 400 = 200.
    const float a = game.getRandom();
    const float b = game.getRandom();
    const float c = game.getRandom();
    const float d = game.getRandom();
    setPosition(ulk::vector4(a * width - width / 2, b * height - height / 2, 0, 1));
    setVelocity(ulk::vector4(c * (2 * speed) - speed, d * (2 * speed) - speed, 0, 0));
}

void TestFraction::onCollide(CollideMessage* m) {
    // Acts only when moving along the normal, and reverses that part at half speed: velocity (2,
    // 0) on normal (1, 0) has dot 2 and becomes 2 - 3 = -1. This needs a unit normal.
    const float dot = velocity_.x * m->normal.x + velocity_.y * m->normal.y;
    if (dot > 0) {
        velocity_.x -= 1.5f * dot * m->normal.x;
        velocity_.y -= 1.5f * dot * m->normal.y;
    }
}

void TestFraction::onAccel(AccelMessage* m) {
    velocity_.x += m->accel.x;
    velocity_.y += m->accel.y;
}

bool TestFraction::call(const std::string& verb, std::any* value) {
    if (verb == "setPosition") {
        setPosition(std::any_cast<ulk::vector4>(*value));
        return true;
    }
    return Solid::call(verb, value);
}

bool TestFraction::canStepOnWorker() const {
    if (MessageLog::get().isEnabled() || isDead()) return false;
    // An empty queue passes, while a single message of another type, such as kDamage, keeps the
    // step off the workers.
    for (const Message* m : getMessages()) {
        const int32_t type = m->getType();
        if (type != Message::kUpdate && type != Message::kCollide && type != Message::kAccel) return false;
    }
    return true;
}

void TestFraction::asyncUpdate() {
    ++asyncUpdates;
    ulk::vector4 p(position_.x + velocity_.x, position_.y + velocity_.y, position_.z, 1);
    if (p.x < -500 || p.x > 500) velocity_.x = -velocity_.x;
    if (p.y < -400 || p.y > 400) velocity_.y = -velocity_.y;
    velocity_.x *= 0.999f;
    velocity_.y *= 0.999f;
    setPosition(p);
    shape_.getBoundingBox();  // refreshed here, by the piece's own thread
    IThreadSpecificMethod* method = getThreadSpecificMethod();
    // Life 1 drops to 0 and sends the kill; a life already at 0 is not counted down, so such a
    // piece does not expire.
    if (life_ > 0 && --life_ == 0) method->sendKillMessage(this, this);
    // Tests the life left after the countdown, so a life of 100 reports at 97 on its third step
    // and again at 0.
    if (target_ != 0 && life_ % 97 == 0) {
        if (IGame* game = getCurrentGame()) method->sendDamageMessage(this, game->getObject(target_), 1.0f, nullptr);
    }
}

TestShip::TestShip(const ulk::vector4& position, ITeam* team) : position_(position), team_(team) {
    shape_.setRadius(4.0f);
    shape_.setPosition(position);
    if (IGame* game = getCurrentGame()) game->addObject(this);
}

}  // namespace gametest
}  // namespace zorvan
