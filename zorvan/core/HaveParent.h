#pragma once
#include <any>
#include <string>
#include <typeinfo>

#include "ulk/matrix.h"
#include "ulk/streamio.h"
#include "ulk/vector.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/ILayer.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/core/TypeName.h"

namespace zorvan {

// Attaches an object to another one: the stored position becomes relative
// to the parent, world position and model matrix follow the parent's matrix
// every update, and the parent's death reaches the child one update later
// through a message to itself. Layer parents count their children.
template <typename B>
class HaveParent : public B {
public:
    HaveParent() : parent(nullptr), worldPosition(0, 0, 0, 1), positionDirty(false) {}

    void serialize(ulk::bostream& out) const override {
        B::serialize(out);
        ulk::writeInt32(out, getObjectId(parent));
        ulk::writeVector4(out, worldPosition);
        ulk::writeMatrix44(out, parentMatrix);
        ulk::writeBool(out, positionDirty);
    }
    explicit HaveParent(ulk::bistream& in)
        : B(in), parent(nullptr), worldPosition(0, 0, 0, 1), positionDirty(false) {
        uint32_t parentId = 0;
        ulk::readInt32(in, parentId);
        ulk::readVector4(in, worldPosition);
        ulk::readMatrix44(in, parentMatrix);
        ulk::readBool(in, positionDirty);
        checkRead(in, "HaveParent::HaveParent()");
        pushLinkageId(parentId);
    }

    // Any kind of object may be a parent, and one that has left the match
    // since (a dead child keeps its pointer) gives none rather than an error.
    void reconstructLinkage() override {
        B::reconstructLinkage();
        parent = lookupLinkageObject();
    }

    // The relative position stays: the object moves to parentMatrix x it.
    void setParent(GameObject* p) {
        // Attach before detaching, so that setting the same layer again does
        // not let its count touch 0 and kill it.
        if (ILayer* layer = toLayer(p)) layer->attachChild();
        if (ILayer* old = toLayer(parent)) old->detachChild();
        parent = p;
        // Without a parent the last parentMatrix stays: a detached object
        // keeps its last world placement.
        if (p) setParentMatrix(p->getMatrix());
    }
    GameObject* getParent() const override { return parent; }
    void letGoOfParent() override { parent = nullptr; }

    void setPosition(const ulk::vector4& v) override {
        this->matrixDirty = true;
        this->position = v;
        positionDirty = true;
    }
    // The world position.
    const ulk::vector4& getPosition() const override {
        if (positionDirty) {
            positionDirty = false;
            computePosition(worldPosition);
        }
        return worldPosition;
    }
    void updateMatrix(ulk::matrix44& m) override {
        m = ulk::matrix44::multiply(m, getParentMatrix());
        m.translate(getRelativePosition());
    }

    // All four components: with w = 0 only the parent's rotation acts.
    virtual void computePosition(ulk::vector4& out) const {
        out = ulk::matrix44::transform(getParentMatrix(), getRelativePosition());
    }
    virtual void setParentMatrix(const ulk::matrix44& m) {
        parentMatrix = m;
        positionDirty = true;
        this->matrixDirty = true;
    }
    virtual const ulk::matrix44& getParentMatrix() const { return parentMatrix; }
    // A layer parent's cached inverse; otherwise the inverse of parentMatrix,
    // held in one matrix per instance until the next call on any object of it.
    virtual const ulk::matrix44& getParentInverseMatrix() {
        if (ILayer* layer = toLayer(parent)) return layer->getInverseMatrix();
        static ulk::matrix44 inverse;
        inverse = parentMatrix;
        inverse.invert();
        return inverse;
    }
    virtual const ulk::vector4& getRelativePosition() const { return this->position; }
    virtual void onParentDestroyed() { this->getThreadSpecificMethod()->sendDestroyMessage(nullptr, this, 0); }
    virtual void onParentKilled() { this->getThreadSpecificMethod()->sendKillMessage(nullptr, this); }

    // The base's update first (with a controller: the AI step), then the
    // parent following.
    void onUpdate(UpdateMessage* message) override {
        B::onUpdate(message);
        if (!parent) return;
        setParentMatrix(parent->getMatrix());
        // Destroyed first: a parent that is both gives only the destroy.
        if (parent->isDestroyed())
            onParentDestroyed();
        else if (parent->isDead())
            onParentKilled();
        else
            return;
        if (ILayer* layer = toLayer(parent)) layer->detachChild();
        parent = nullptr;
    }
    // Leaves the layer's count; the pointer itself stays.
    void onKill(KillMessage* message) override {
        if (!this->isDead()) {
            if (ILayer* layer = toLayer(parent)) layer->detachChild();
        }
        B::onKill(message);
    }

    // "setParent" takes a GameObject pointer by reference: another type
    // raises the any-cast error.
    bool call(const std::string& verb, std::any* value) override {
        if (verb == "setParent") {
            if (!value) throw std::bad_any_cast();
            setParent(std::any_cast<GameObject*&>(*value));
            return true;
        }
        return B::call(verb, value);
    }

    std::string describe() const override {
        const ulk::vector4& r = getRelativePosition();
        std::string text = B::describe() + formatText("  relpos: %.2f, %.2f, %.2f\n", r.x, r.y, r.z);
        if (parent)
            text += formatText("  parent: %s\n", getTypeName(typeid(*parent)).c_str());
        else
            text += "  parent: none\n";
        return text;
    }

    GameObject* parent;
    // Cache of parentMatrix x relative position, recomputed when dirty.
    mutable ulk::vector4 worldPosition;
    ulk::matrix44 parentMatrix;
    mutable bool positionDirty;
};

}  // namespace zorvan
