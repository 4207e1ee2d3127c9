#pragma once
#include <cstdint>
#include <vector>

#include "ulk/Box.h"
#include "ulk/Object.h"
#include "ulk/matrix.h"
#include "ulk/vector.h"

namespace ulk {

class IPointCollision;
class ICapsuleCollision;
class IBoxCollision;
class IPolygonCollision;
class ICompoundCollision;

// A collision shape. getType gives its kind, which the detector dispatches on.
class ICollision : public Object {
public:
    enum Kind : int32_t {
        kNone = 0,      // never hits
        kAll = 1,       // always hits
        kPoint = 2,     // sphere
        kCapsule = 3,   // segment with a radius
        kBox = 4,       // oriented box
        kPolygon = 5,   // convex polyhedron of triangles
        kCompound = 7,  // list of child shapes
    };

    virtual ~ICollision() {}
    virtual int32_t getType() const = 0;
    // World-space box around the shape. Shapes that cache it rebuild a
    // stale cache here; several threads may call it at once.
    virtual Box getBoundingBox() const = 0;

    // The interface that matches the reported kind, or null when the object
    // does not implement it. getType may come from a stream, so the detector
    // asks these instead of casting on the kind number alone.
    virtual const IPointCollision* asPoint() const { return nullptr; }
    virtual const ICapsuleCollision* asCapsule() const { return nullptr; }
    virtual const IBoxCollision* asBox() const { return nullptr; }
    virtual const IPolygonCollision* asPolygon() const { return nullptr; }
    virtual const ICompoundCollision* asCompound() const { return nullptr; }
};

// Kind 2: a point with a radius.
class IPointCollision : public ICollision {
public:
    struct Sphere {
        vector4 position;
        float radius;
    };

    virtual Sphere getSphere() const = 0;
    virtual vector4 getPosition() const = 0;
    virtual float getRadius() const = 0;
    virtual vector4 getCenter() const = 0;

    const IPointCollision* asPoint() const override { return this; }
};

// Kind 3: the segment from start to end, grown by the radius.
class ICapsuleCollision : public ICollision {
public:
    virtual float getRadius() const = 0;
    virtual vector4 getStart() const = 0;
    virtual vector4 getEnd() const = 0;

    const ICapsuleCollision* asCapsule() const override { return this; }
};

// Kind 4: an axis-aligned box in its own space, placed by a matrix.
class IBoxCollision : public ICollision {
public:
    virtual const Box& getBox() const = 0;
    // Box space to world space.
    virtual const matrix44& getMatrix() const = 0;
    virtual const matrix44& getInverseMatrix() const = 0;

    const IBoxCollision* asBox() const override { return this; }
};

// Kind 5: triangles over a vertex list; triangle i uses indices 3i, 3i+1,
// 3i+2 and normal i.
class IPolygonCollision : public ICollision {
public:
    virtual const std::vector<vector4>& getVertices() const = 0;
    virtual const std::vector<vector4>& getNormals() const = 0;
    virtual const std::vector<uint32_t>& getIndices() const = 0;

    const IPolygonCollision* asPolygon() const override { return this; }
};

// Kind 7: child shapes, tried in order.
class ICompoundCollision : public ICollision {
public:
    virtual int32_t getCount() const = 0;
    virtual const ICollision* getChild(int32_t i) const = 0;

    const ICompoundCollision* asCompound() const override { return this; }
};

}  // namespace ulk
