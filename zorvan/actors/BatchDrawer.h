#pragma once
#include <algorithm>
#include <vector>

#include "zorvan/core/Error.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/IEffect.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

// The one effect object that draws every object of class T (ships, debris)
// in one pass with the render state set once. Each T appends itself in its
// constructor; the drawer drops dead objects and leaves the match one frame
// after its list ran empty. T::Drawer is the concrete class.
template <typename T>
class BatchDrawer : public HavePosition<IEffect> {
public:
    typedef HavePosition<IEffect> Base;

    // The live drawer, or a new T::Drawer registered with the current Game.
    // A drawer that has sent itself its KillMessage counts as gone, so no
    // object joins a dying drawer.
    static typename T::Drawer* getInstance() {
        if (!instance_ || instance_->dying_ || instance_->isDead()) {
            IGame* game = getCurrentGame();
            if (!game) throw Error("BatchDrawer::getInstance() : no current game");
            typename T::Drawer* drawer = new typename T::Drawer();
            game->addObject(drawer);
        }
        return static_cast<typename T::Drawer*>(instance_);
    }
    static BatchDrawer* peekInstance() { return instance_; }

    BatchDrawer() : dying_(false) { instance_ = this; }
    ~BatchDrawer() override {
        if (instance_ == this) instance_ = nullptr;
    }

    // base, then the list as a count and object ids
    void serialize(ulk::bostream& out) const override {
        Base::serialize(out);
        writeObjectIdVector(out, objects);
    }
    // Becomes the drawer of its class once it has been read whole.
    explicit BatchDrawer(ulk::bistream& in) : Base(in), dying_(false) {
        for (const Message* m : getMessages())
            if (m->getType() == Message::kKill) dying_ = true;
        readObjectIdVector(in, objects);
        checkRead(in, "BatchDrawer::BatchDrawer()");
        instance_ = this;
    }

    // Every id must name a T: the list never holds null.
    void reconstructLinkage() override {
        Base::reconstructLinkage();
        for (T*& object : objects) {
            object = ReconstructLinkage<T>();
            if (!object) throw Error("BatchDrawer::reconstructLinkage() : null object in the list");
        }
    }

    void onUpdate(UpdateMessage* message) override {
        Base::onUpdate(message);
        objects.erase(std::remove_if(objects.begin(), objects.end(), [](T* o) { return o->isDead(); }),
                      objects.end());
        if (objects.empty() && !dying_) {
            dying_ = true;
            getThreadSpecificMethod()->sendKillMessage(nullptr, this);
        }
    }

    void draw() override {
        for (T* object : objects)
            if (!object->isDead()) object->draw();
    }

    void add(T* object) { objects.push_back(object); }

    std::vector<T*> objects;  // insertion order

private:
    bool dying_;  // rebuilt on reading from the queued KillMessage
    static inline BatchDrawer* instance_ = nullptr;
};

}  // namespace zorvan
