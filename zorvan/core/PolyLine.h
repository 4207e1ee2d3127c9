#pragma once
#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "ulk/Texture.h"
#include "ulk/streamio.h"
#include "ulk/vector.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

// The non-template half of the ribbon: point rings on streams and drawing.
struct PolyLinePoints {
    typedef std::deque<ulk::vector4> Points;

    // Largest ring a stream may ask for; the rays keep 20.
    static constexpr int32_t kMaxPoints = 4096;

    // Count (uint32), then x, y, z, w per point, oldest first.
    static void writePoints(ulk::bostream& out, const Points& points);
    // Empties the ring first. A count the stream cannot hold fails the
    // stream before anything is allocated.
    static void readPoints(Points& points, ulk::bistream& in);
    // One textured quad strip (T2F_V3F) facing the eye through the points
    // of [first, last), oldest first: per point the vertices (s 0, t,
    // p - offset) and (s 1, t, p + offset), t from 1 at the oldest point to
    // 0 at the newest (see buildRibbonStrip). Fewer than two points draw
    // nothing. The caller sets texture, blending and depth writes.
    static void drawRibbon(const ulk::vector4& eye, float width, Points::const_iterator first,
                           Points::const_iterator last);
    static void drawRibbon(const ulk::vector4& eye, float width, const Points& points);
    // The strip's vertices as drawRibbon sends them: s, t, x, y, z.
    static void makeRibbon(std::vector<float>& vertices, const ulk::vector4& eye, float width,
                           Points::const_iterator first, Points::const_iterator last);
    static void makeRibbon(std::vector<float>& vertices, const ulk::vector4& eye, float width,
                           const Points& points);
    // Additive, unlit, no depth writes, then back to the usual state.
    static void drawTextured(ulk::Texture* texture, float width, const Points& points);
};

// The last positions of a moving object as a ring of points, drawn as a
// textured ribbon (ray trails).
template <typename B>
class PolyLine : public B, public PolyLinePoints {
public:
    PolyLine() : maxPoints(20), width(15.0f) {}

    // The texture is not written; the concrete class sets it.
    void serialize(ulk::bostream& out) const override {
        B::serialize(out);
        writePoints(out, points);
        ulk::writeInt32(out, maxPoints);
        ulk::writeInt32(out, width);
    }
    explicit PolyLine(ulk::bistream& in) : B(in), maxPoints(20), width(15.0f) {
        readPoints(points, in);
        ulk::readInt32(in, maxPoints);
        ulk::readInt32(in, width);
        checkRead(in, "PolyLine::PolyLine()");
        if (maxPoints < 0 || maxPoints > kMaxPoints)
            throw Error("PolyLine::PolyLine() : point count " + std::to_string(maxPoints) + " out of range");
    }

    // The ring always ends with the newest position: a ring of another size
    // is resized to maxPoints (new points copies of p, surplus dropped from
    // the back), a full one drops its oldest point.
    void setPosition(const ulk::vector4& p) override {
        this->position = p;
        this->matrixDirty = true;
        if (points.size() != static_cast<size_t>(maxPoints))
            points.resize(static_cast<size_t>(maxPoints), p);
        else {
            points.push_back(p);
            points.pop_front();
        }
    }

    void setTexture(const boost::intrusive_ptr<ulk::Texture>& t) { texture = t; }
    virtual void drawPoints() { drawTextured(texture.get(), width, points); }
    void draw() override { drawPoints(); }

    Points points;
    int32_t maxPoints;
    float width;
    boost::intrusive_ptr<ulk::Texture> texture;
};

}  // namespace zorvan
