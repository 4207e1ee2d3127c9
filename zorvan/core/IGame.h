#pragma once
#include <cstdint>
#include <vector>

#include "ulk/Box.h"
#include "ulk/matrix.h"
#include "ulk/vector.h"

namespace ulk {
class PerspectiveCamera;
}

namespace zorvan {

class GameObject;
class IThreadSpecificMethod;

// The current match as objects, method objects and stream readers see it.
// Only the operations the object model calls; the match adds the rest.
class IGame {
public:
    virtual ~IGame() {}

    // The main-thread method object; every object takes it when it is built.
    virtual IThreadSpecificMethod* getThreadSpecificMethod() = 0;
    // Called by the constructor of each concrete object class, last.
    virtual void addObject(GameObject* object) = 0;
    // 0 gives null; an id that no live or just-died object has gives null.
    virtual GameObject* getObject(uint32_t id) = 0;
    virtual void getObjectsInSphere(std::vector<GameObject*>& result, const ulk::vector4& center, float radius) = 0;
    virtual void getObjectsInBox(std::vector<GameObject*>& result, const ulk::Box& box) = 0;
    // The object list itself, in creation order.
    virtual std::vector<GameObject*>& getObjects() = 0;
    virtual int32_t getFrame() = 0;
    // Float in [0, 1) from the match's generator; counts one draw.
    virtual float getRandom() = 0;
    // The start settings' level, 0 "light" to 4 "future".
    virtual int32_t getLevel() = 0;
    // True while the frame step runs, until its asynchronous part is
    // scheduled (so not while drawing or during the worker tasks).
    virtual bool isUpdating() = 0;
    // The match camera; ribbons face its position.
    virtual ulk::PerspectiveCamera* getCamera() = 0;
    // Turns a sprite to face the camera.
    virtual const ulk::matrix44* getBillboardMatrix() = 0;
};

// The one current match, or null. The match sets it when it is built and
// clears it when it goes.
IGame* getCurrentGame();
void setCurrentGame(IGame* game);

}  // namespace zorvan
