#pragma once
#include <GL/glew.h>

#include "ulk/ICollision.h"
#include "ulk/MatrixSaver.h"
#include "ulk/PointCollision.h"
#include "ulk/streamio.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/VertexBufferObject.h"

namespace zorvan {

// A sphere for the collision tasks: a point at the object's position with a
// radius; the body is drawn as the shared "cube" model. T carries the Box
// layer (the body box still gives volume and centre) and the position.
//
// The owner calls updateCollision in its main-thread step, before the
// frame's collision tasks start; the bounding box is rebuilt right there, so
// the worker tasks only ever read it.
template <typename T>
class HavePointCollision : public T {
public:
    HavePointCollision() : radius(0) {}

    // base, the shape in PointCollision's form (53 bytes), radius (4 bytes)
    void serialize(ulk::bostream& out) const override {
        T::serialize(out);
        collision.serialize(out);
        ulk::writeInt32(out, radius);
    }
    // The shape comes back exactly as written, cached bounding box and
    // dirty flag included, until the next updateCollision.
    explicit HavePointCollision(ulk::bistream& in) : T(in), radius(0) {
        if (!collision.deserialize(in)) in.markFailed();
        ulk::readInt32(in, radius);
        checkRead(in, "HavePointCollision::HavePointCollision()");
    }

    ulk::ICollision* getCollision() override { return &collision; }

    void draw() override { this->drawBox(); }
    // The shared "cube" model under the model matrix instead of the built
    // box; the ship sets material and emission around it.
    void drawBox() override {
        IVertexBufferObject* cube = cubeModel();
        ulk::ModelviewMatrixSaver saved;
        glMultMatrixf(this->getMatrix().m);
        cube->bind();
        cube->draw();
        cube->unbind();
    }

    // Position and radius into the shape.
    virtual void updateCollision() {
        collision.setPosition(this->getPosition());
        collision.setRadius(radius);
        // Rebuilt here, on the main thread: no worker task writes it lazily.
        collision.getBoundingBox();
    }
    // Taken by the shape at the next updateCollision.
    virtual void setRadius(float r) { radius = r; }
    virtual float getRadius() const { return radius; }

    ulk::PointCollision collision;
    float radius;

private:
    // Looked up once per resource manager and kept as a plain pointer: the
    // manager owns the buffer while it is the actors' manager. A replaced
    // manager (only tests make more than one) is told apart by generation,
    // not by address, which a new one can reuse.
    static IVertexBufferObject* cubeModel() {
        static unsigned from = 0;
        static IVertexBufferObject* cube = nullptr;
        IResource* resource = getActorResource();
        if (!resource) throw Error("HavePointCollision::drawBox() : no resource manager");
        unsigned generation = getActorResourceGeneration();
        if (generation != from || !cube) {
            cube = resource->getVertexBuffer("cube").get();
            from = generation;
            if (!cube) throw Error("HavePointCollision::drawBox() : no cube model");
        }
        return cube;
    }
};

}  // namespace zorvan
