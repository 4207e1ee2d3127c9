#pragma once
#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {
namespace test {

// Stands in for the match: the current game while it lives, with a main
// thread method object and an object list in creation order.
class FakeGame : public IGame {
public:
    FakeGame();
    ~FakeGame() override;

    IThreadSpecificMethod* getThreadSpecificMethod() override { return method_.get(); }
    void addObject(GameObject* object) override { objects_.push_back(object); }
    GameObject* getObject(uint32_t id) override;
    // Every object within the radius (or box) of its position, in list order.
    void getObjectsInSphere(std::vector<GameObject*>& result, const ulk::vector4& center, float radius) override;
    void getObjectsInBox(std::vector<GameObject*>& result, const ulk::Box& box) override;
    std::vector<GameObject*>& getObjects() override { return objects_; }
    int32_t getFrame() override { return 0; }
    float getRandom() override { return 0.5f; }
    int32_t getLevel() override { return 0; }
    // Tests act as the frame step.
    bool isUpdating() override { return true; }
    ulk::PerspectiveCamera* getCamera() override { return camera; }
    const ulk::matrix44* getBillboardMatrix() override { return &billboard; }

    ThreadSpecificMethodSync& sync() { return *method_; }
    // Takes an object read from a stream (stream constructors add nothing).
    void adopt(GameObject* object) { objects_.push_back(object); }
    // Releases one object and forgets it.
    void releaseObject(GameObject* object);

    ulk::PerspectiveCamera* camera = nullptr;  // not owned
    ulk::matrix44 billboard;

private:
    boost::intrusive_ptr<ThreadSpecificMethodSync> method_;
    std::vector<GameObject*> objects_;
};

// A positioned object that logs every handler it runs.
class Probe : public GameObject {
public:
    explicit Probe(const ulk::vector4& position = ulk::vector4(0, 0, 0, 1));
    explicit Probe(ulk::bistream& in);

    void serialize(ulk::bostream& out) const override;
    bool call(const std::string& verb, std::any* value) override;

    void onConstruct(ConstructMessage* m) override;
    void onUpdate(UpdateMessage* m) override;
    void onKill(KillMessage* m) override;
    void onDestroy(DestroyMessage* m) override;
    void onDamage(DamageMessage* m) override;
    void onCollide(CollideMessage* m) override;
    void onAccel(AccelMessage* m) override;
    void onCall(CallMessage* m) override;

    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }

    std::vector<std::string> log;

private:
    ulk::vector4 position_;
    ulk::matrix44 matrix_;
};

// A solid with its group; its kind can be set to stand for another family.
class Block : public Solid {
public:
    Block();
    explicit Block(ulk::bistream& in);

    ulk::ICollision* getCollision() override { return nullptr; }
    float getVolume() const override { return 1.0f; }
    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }

    std::vector<std::string> log;
    void onDamage(DamageMessage* m) override;

private:
    ulk::vector4 position_;
    ulk::matrix44 matrix_;
};

// Writes the object record (name and body) into a fresh buffer.
ulk::bbuffer recordOf(const GameObject& object);
// Hex dump "01 02 ..." for comparing bytes in failure messages.
std::string hex(const std::vector<char>& bytes);
std::vector<char> bytesOf(std::initializer_list<int> values);
std::vector<char> concatBytes(std::vector<char> a, const std::vector<char>& b);

}  // namespace test
}  // namespace zorvan
