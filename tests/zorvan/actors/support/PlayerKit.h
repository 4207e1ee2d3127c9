#pragma once
// Stand-ins for the actor tests: a solid with a sphere shape whose kind can
// stand for any family, a resource manager that records the sounds played,
// and the per-frame driving of objects.
#include <string>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "ulk/PointCollision.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/core/IFraction.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/ITeam.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/Resource.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/core/support/TestMatch.h"

namespace zorvan {
namespace test {

class Sphere : public Solid {
public:
    Sphere(const ulk::vector4& p, float radius, uint16_t k = 0x402) : kind(k), position_(p) {
        shape.setPosition(p);
        shape.setRadius(radius);
        getCurrentGame()->addObject(this);
    }
    ulk::ICollision* getCollision() override { return hittable ? &shape : nullptr; }
    float getVolume() const override { return 1.0f; }
    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }
    uint16_t getKind() const override { return kind; }
    void moveTo(const ulk::vector4& p) {
        position_ = p;
        shape.setPosition(p);
    }
    void onDamage(DamageMessage* m) override {
        damage += m->amount;
        damageLog.push_back(m);
        senders.push_back(m->sender);
        sources.push_back(m->source);
    }
    void onAccel(AccelMessage* m) override { accels.push_back(m->accel); }

    uint16_t kind;
    bool hittable = true;  // false: no shape, nothing can hit it
    ulk::PointCollision shape;
    float damage = 0;
    std::vector<DamageMessage*> damageLog;
    std::vector<GameObject*> senders;
    std::vector<GameObject*> sources;
    std::vector<ulk::vector4> accels;

private:
    ulk::vector4 position_;
    ulk::matrix44 matrix_;
};

// A sphere of a chosen kind and volume at the origin.
class Bulk : public Sphere {
public:
    Bulk(uint16_t kind, float volume) : Sphere(ulk::vector4(0, 0, 0, 1), 5, kind), volume_(volume) {}
    float getVolume() const override { return volume_; }

private:
    float volume_;
};

// A debris stand-in: a sphere with a velocity and a life.
class Piece : public IFraction {
public:
    Piece(const ulk::vector4& p, float radius, float l = 1) : life(l), position_(p) {
        shape.setPosition(p);
        shape.setRadius(radius);
        getCurrentGame()->addObject(this);
    }
    ulk::ICollision* getCollision() override { return &shape; }
    float getVolume() const override { return 1.0f; }
    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }
    float getLife() const override { return life; }
    ulk::vector4& getVel() override { return vel; }
    const ulk::vector4& getVel() const override { return vel; }
    void setVel(const ulk::vector4& v) override { vel = v; }
    void setAccel(const ulk::vector4&) override {}
    void moveTo(const ulk::vector4& p) {
        position_ = p;
        shape.setPosition(p);
    }
    void onDamage(DamageMessage* m) override { damage += m->amount; }
    void onDestroy(DestroyMessage* m) override {
        ++destroys;
        IFraction::onDestroy(m);
    }

    float life;
    ulk::vector4 vel{0, 0, 0, 1};
    ulk::PointCollision shape;
    float damage = 0;
    int destroys = 0;

private:
    ulk::vector4 position_;
    ulk::matrix44 matrix_;
};

// A ship stand-in with a sphere shape and a team; records damage.
class Hull : public IPlayer {
public:
    Hull(const ulk::vector4& p, ITeam* t = nullptr, int32_t sid = 1) : team(t), sid_(sid), position_(p) {
        shape.setPosition(p);
        shape.setRadius(5);
        getCurrentGame()->addObject(this);
    }
    int32_t getSessionID() const override { return sid_; }
    std::string getName() const override { return "hull"; }
    ITeam* getTeam() const override { return team; }
    ulk::vector4 getDirection() const override { return ulk::vector4(1, 0, 0, 1); }
    int32_t getChargeLevel() const override { return 0; }
    float getCharge() const override { return 0; }
    void setPosition(const ulk::vector4& p) override {
        position_ = p;
        shape.setPosition(p);
    }
    void setCharge(float) override {}
    void setInvincibleTime(int32_t) override {}
    float getLife() const override { return 300; }
    ulk::ICollision* getCollision() override { return &shape; }
    float getVolume() const override { return 1; }
    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }
    void onDamage(DamageMessage* m) override { damage += m->amount; }

    ITeam* team;
    ulk::PointCollision shape;
    float damage = 0;

private:
    int32_t sid_;
    ulk::vector4 position_;
    ulk::matrix44 matrix_;
};

class RecordingSound : public ISound {
public:
    RecordingSound(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    bool play(int channel, int loops) override {
        log_.push_back(name_ + " " + std::to_string(channel) + " " + std::to_string(loops));
        return true;
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// Textures and buffers are empty; every sound logs "name channel loops".
class RecordingResource : public IResource {
public:
    boost::intrusive_ptr<ulk::Texture> getTexture(const std::string&) override { return nullptr; }
    boost::intrusive_ptr<IVertexBufferObject> getVertexBuffer(const std::string&) override { return nullptr; }
    boost::intrusive_ptr<ulk::VertexShader> getVertexShader(const std::string&) override { return nullptr; }
    boost::intrusive_ptr<ulk::FragmentShader> getFragmentShader(const std::string&) override { return nullptr; }
    boost::intrusive_ptr<IMusic> getMusic(const std::string&) override { return nullptr; }
    boost::intrusive_ptr<ISound> getSound(const std::string& name) override {
        return new RecordingSound(played, name);
    }

    std::vector<std::string> played;
};

// A recording resource manager installed for the holder's lifetime.
class RecordingResourceScope {
public:
    RecordingResourceScope() : resource_(new RecordingResource()) { setActorResource(resource_); }
    ~RecordingResourceScope() { setActorResource(nullptr); }
    RecordingResourceScope(const RecordingResourceScope&) = delete;
    RecordingResourceScope& operator=(const RecordingResourceScope&) = delete;
    RecordingResource* operator->() const { return resource_.get(); }

private:
    boost::intrusive_ptr<RecordingResource> resource_;
};

// The stand-in match with the grid's answer to box queries: every solid
// whose shape's bounding box overlaps the box (others by position).
class ShapeMatch : public TestMatch {
public:
    void getObjectsInBox(std::vector<GameObject*>& result, const ulk::Box& box) override {
        for (GameObject* object : getObjects()) {
            Solid* solid = toSolid(object);
            ulk::ICollision* shape = solid ? solid->getCollision() : nullptr;
            if (shape ? shape->getBoundingBox().overlaps(box) : box.containsSphere(object->getPosition(), 0))
                result.push_back(object);
        }
    }
};

// One frame of an object: its update message, then its queue.
inline void stepObject(GameObject& object) {
    object.getThreadSpecificMethod()->sendUpdateMessage(nullptr, &object);
    object.processMessages();
}
// Hands every object its queued messages, in list order.
inline void settleAll(std::vector<GameObject*> objects) {
    for (GameObject* o : objects) o->processMessages();
}

}  // namespace test
}  // namespace zorvan
