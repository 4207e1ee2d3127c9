#pragma once
#include <algorithm>
#include <vector>

#include <GL/glew.h>

#include "ulk/streamio.h"
#include "zorvan/actors/Particle.h"
#include "zorvan/actors/ParticleDraw.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/HaveMessageQueue.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/IEffect.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/TCache.h"

namespace zorvan {

// The one effect object per particle kind T: steps every live particle,
// gives the dead ones back to TCache<T> and draws all of them as one batch.
// T::Drawer, its concrete class, picks the texture and the draw priority.
template <typename T>
class ParticleSet : public HavePosition<IEffect> {
public:
    typedef HavePosition<IEffect> Base;

    // The existing set, or a new T::Drawer registered with the current Game.
    static typename T::Drawer* getInstance() {
        if (!instance_) {
            IGame* game = getCurrentGame();
            if (!game) throw Error("ParticleSet::getInstance() : no current game");
            typename T::Drawer* drawer = new typename T::Drawer();
            game->addObject(drawer);
        }
        return static_cast<typename T::Drawer*>(instance_);
    }
    static ParticleSet* peekInstance() { return instance_; }

    ParticleSet() { instance_ = this; }
    ~ParticleSet() override {
        for (T* p : live) p->release();
        for (T* p : dead) p->release();
        if (instance_ == this) instance_ = nullptr;
    }

    // base, live count and each live particle, dead count and each dead one
    void serialize(ulk::bostream& out) const override {
        Base::serialize(out);
        writeList(out, live);
        writeList(out, dead);
    }
    // Becomes the set of its kind once it has been read whole.
    explicit ParticleSet(ulk::bistream& in) : Base(in) {
        try {
            readList(in, live);
            readList(in, dead);
        } catch (...) {
            for (T* p : live) p->release();
            for (T* p : dead) p->release();
            throw;
        }
        instance_ = this;
    }

    void reconstructLinkage() override {
        Base::reconstructLinkage();
        for (T* p : live) p->reconstructLinkage();
        for (T* p : dead) p->reconstructLinkage();
    }

    void onUpdate(UpdateMessage* message) override {
        Base::onUpdate(message);
        for (T* p : live) {
            p->step();
            if (p->dead) dead.push_back(p);
        }
        if (dead.empty()) return;
        live.erase(std::remove_if(live.begin(), live.end(), [](T* p) { return p->dead; }), live.end());
        for (T* p : dead) p->release();
        dead.clear();
    }

    void draw() override {
        for (T* p : live) {
            p->writeMatrix(p->record);
            items_.push_back(&p->record);
        }
        if (!items_.empty()) {
            drawItems(items_);
            items_.clear();
        }
        glColor4f(1, 1, 1, 1);
    }

    virtual void drawItems(const std::vector<BatchRecord*>& records) { drawParticleQuads(records); }

    // Called by every particle's default constructor.
    void add(T* particle) { live.push_back(particle); }
    // The live particle with that id; null for 0 or none.
    T* findItem(uint32_t id) const {
        if (id == 0) return nullptr;
        for (T* p : live)
            if (p->getId() == id) return p;
        return nullptr;
    }

    std::vector<T*> live;  // creation order
    std::vector<T*> dead;  // found dead in this update, released at its end

private:
    static void writeList(ulk::bostream& out, const std::vector<T*>& list) {
        ulk::writeInt32(out, static_cast<uint32_t>(list.size()));
        for (const T* p : list) p->serialize(out);
    }
    static void readList(ulk::bistream& in, std::vector<T*>& list) {
        int32_t count = 0;
        ulk::readInt32(in, count);
        checkRead(in, "ParticleSet::ParticleSet()");
        if (!ulk::checkCount(in, count, kParticleRecordSize))
            throw Error("ParticleSet::ParticleSet() : bad particle count");
        list.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) list.push_back(TCache<T>::getInstance().create(in));
    }

    std::vector<BatchRecord*> items_;  // filled and emptied within one draw

    static inline ParticleSet* instance_ = nullptr;
};

}  // namespace zorvan
