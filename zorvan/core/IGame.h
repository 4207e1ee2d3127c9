#pragma once
#include <cstdint>
#include <vector>

#include <string>

#include <boost/intrusive_ptr.hpp>

#include "ulk/Box.h"
#include "ulk/bstream.h"
#include "ulk/matrix.h"
#include "ulk/vector.h"

namespace ulk {
class Light;
class PerspectiveCamera;
}  // namespace ulk

namespace zorvan {

class GameObject;
class IFrameBuffer;
class IInputStream;
class IPlayerInfo;
class IRule;
class IThreadSpecificMethod;

// The current match as objects, method objects and stream readers see it.
// Only the operations the object model calls; the match adds the rest.
class IGame {
public:
    virtual ~IGame() {}

    // The match snapshot.
    virtual void serialize(ulk::bostream&) {}
    // A participant of the current input client joins (once per SID) or leaves.
    virtual void addPlayer(int32_t) {}
    virtual void removePlayer(int32_t) {}

    // One update of the application loop: one frame step, or several while
    // a replay runs fast.
    virtual void update() {}
    virtual void draw() {}
    // Waits for every task, kills and drains every object, releases them all.
    virtual void clear() {}
    virtual void setPaused(bool) {}
    virtual void setWaiting(bool) {}
    // Paused or waiting.
    virtual bool isPaused() { return false; }

    // The main-thread method object; every object takes it when it is built.
    virtual IThreadSpecificMethod* getThreadSpecificMethod() = 0;
    // Takes the process's current task scheduler.
    virtual void updateScheduler() {}
    // Called by the constructor of each concrete object class, last.
    virtual void addObject(GameObject* object) = 0;
    // 0 gives null; an id that no live or just-died object has gives null.
    virtual GameObject* getObject(uint32_t id) = 0;
    virtual void getObjectsInSphere(std::vector<GameObject*>& result, const ulk::vector4& center, float radius) = 0;
    virtual void getObjectsInBox(std::vector<GameObject*>& result, const ulk::Box& box) = 0;
    // The object list itself, in creation order.
    virtual std::vector<GameObject*>& getObjects() = 0;
    virtual IRule* getRule() { return nullptr; }
    virtual uint32_t getPlayerCount() { return 0; }
    // The index must be below getPlayerCount.
    virtual boost::intrusive_ptr<IPlayerInfo> getPlayer(uint32_t index);
    // Null when no participant has the SID.
    virtual boost::intrusive_ptr<IPlayerInfo> getPlayerBySID(int32_t sid);
    // Screen copies of GL_FRONT and GL_BACK, copied at most once per frame.
    virtual IFrameBuffer* getFrontBuffer() { return nullptr; }
    virtual IFrameBuffer* getBackBuffer() { return nullptr; }
    virtual ulk::Light* getLight() { return nullptr; }
    // The match camera; ribbons face its position.
    virtual ulk::PerspectiveCamera* getCamera() = 0;
    // Turns a sprite to face the camera.
    virtual const ulk::matrix44* getBillboardMatrix() = 0;
    // The rectangle the camera target is clamped to.
    virtual void setPlayerArea(const ulk::vector2&, const ulk::vector2&) {}
    virtual int32_t getFrame() = 0;
    // Float in [0, 1) from the match's generator; counts one draw.
    virtual float getRandom() = 0;
    // The start settings' level, 0 "light" to 4 "future".
    virtual int32_t getLevel() = 0;
    // Ends the match: the input client is sent an END.
    virtual void endGame() {}
    virtual int32_t getLocalPlayerSID() { return 0; }
    // The input stream of the current input client's session with the SID.
    virtual boost::intrusive_ptr<IInputStream> getPlayerInput(int32_t sid);
    // Writes the replay file of the match.
    virtual void writeRecord() {}
    // True while the frame step runs, until its asynchronous part is
    // scheduled (so not while drawing or during the worker tasks).
    virtual bool isUpdating() = 0;
    // Lets one frame through while paused.
    virtual void stepOnce() {}
    virtual std::string getStatusText() { return std::string(); }
    virtual std::string getCacheText() { return std::string(); }
};

// The one current match, or null. The match sets it when it is built and
// clears it when it goes.
IGame* getCurrentGame();
void setCurrentGame(IGame* game);

}  // namespace zorvan
