/*
 * Streams point rings and draws them as glowing ribbons that face the camera. drawTextured sets
 * the GL state and finds the eye, drawRibbon fills one static vertex buffer through makeRibbon,
 * and drawRibbonStrip sends that buffer and empties it. Because the buffer is shared between
 * calls, ribbons must be drawn from one thread.
 */
#include "zorvan/core/PolyLine.h"

#include <GL/glew.h>

#include <vector>

#include "ulk/Camera.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/RibbonStrip.h"

namespace zorvan {

void PolyLinePoints::writePoints(ulk::bostream& out, const Points& points) {
    ulk::writeInt32(out, static_cast<uint32_t>(points.size()));
    for (const ulk::vector4& p : points) ulk::writeVector4(out, p);
}

void PolyLinePoints::readPoints(Points& points, ulk::bistream& in) {
    points.clear();
    uint32_t count = 0;
    // 16 is the stream size of a point, four 4-byte floats, so a count of 20 asks for 320 bytes.
    if (!in.read(&count, 4) || !ulk::checkCount(in, count, 16)) return;
    for (uint32_t i = 0; i < count; ++i) {
        ulk::vector4 p;
        ulk::readVector4(in, p);
        // A point cut short is not added; the ones before it stay, and the caller learns of the
        // failure from the stream.
        if (in.readFailed()) return;
        points.push_back(p);
    }
}

void PolyLinePoints::makeRibbon(std::vector<float>& vertices, const ulk::vector4& eye, float width,
                                Points::const_iterator first, Points::const_iterator last) {
    vertices.clear();
    // Ten floats go in per point: 20 points give 200 floats, or 40 vertices.
    buildRibbonStrip(first, last, eye, width, [&vertices](float t, const ulk::vector4& minus, const ulk::vector4& plus) {
        appendRibbonPair(vertices, t, minus, plus);
    });
}

void PolyLinePoints::makeRibbon(std::vector<float>& vertices, const ulk::vector4& eye, float width,
                                const Points& points) {
    makeRibbon(vertices, eye, width, points.begin(), points.end());
}

void PolyLinePoints::drawRibbon(const ulk::vector4& eye, float width, Points::const_iterator first,
                                Points::const_iterator last) {
    // Kept between calls so that a frame of ribbons allocates nothing.
    static std::vector<float> vertices;
    makeRibbon(vertices, eye, width, first, last);
    drawRibbonStrip(vertices, false);
}

void PolyLinePoints::drawRibbon(const ulk::vector4& eye, float width, const Points& points) {
    drawRibbon(eye, width, points.begin(), points.end());
}

void PolyLinePoints::drawTextured(ulk::Texture* texture, float width, const Points& points) {
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    if (texture) texture->bind();
    // Without a game or a camera the ribbon faces the origin.
    ulk::vector4 eye(0, 0, 0, 1);
    if (IGame* game = getCurrentGame())
        if (ulk::PerspectiveCamera* camera = game->getCamera()) eye = camera->getPosition();
    drawRibbon(eye, width, points);
    if (texture) texture->unbind();
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
}

}  // namespace zorvan
