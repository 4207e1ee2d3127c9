#include "zorvan/core/PolyLine.h"

#include <GL/glew.h>

#include <vector>

#include "ulk/Camera.h"
#include "zorvan/core/IGame.h"

namespace zorvan {

void PolyLinePoints::writePoints(ulk::bostream& out, const Points& points) {
    ulk::writeInt32(out, static_cast<uint32_t>(points.size()));
    for (const ulk::vector4& p : points) ulk::writeVector4(out, p);
}

void PolyLinePoints::readPoints(Points& points, ulk::bistream& in) {
    points.clear();
    uint32_t count = 0;
    if (!in.read(&count, 4) || !ulk::checkCount(in, count, 16)) return;
    for (uint32_t i = 0; i < count; ++i) {
        ulk::vector4 p;
        ulk::readVector4(in, p);
        if (in.readFailed()) return;
        points.push_back(p);
    }
}

void PolyLinePoints::makeRibbon(std::vector<float>& vertices, const ulk::vector4& eye, float width,
                                const Points& points) {
    vertices.clear();
    const size_t n = points.size();
    if (n < 2) return;
    const float half = width / 2;
    for (size_t i = 0; i < n; ++i) {
        const ulk::vector4& p = points[i];
        const ulk::vector4 tangent = i + 1 < n ? points[i + 1] - p : p - points[i - 1];
        ulk::vector4 side = ulk::cross(tangent, eye - p);
        side.normalize();
        side *= half;
        const float v = 1.0f - static_cast<float>(i) / static_cast<float>(n - 1);
        const float edge[2][3] = {{p.x + side.x, p.y + side.y, p.z + side.z},
                                  {p.x - side.x, p.y - side.y, p.z - side.z}};
        for (int k = 0; k < 2; ++k) {
            vertices.push_back(static_cast<float>(k));
            vertices.push_back(v);
            vertices.insert(vertices.end(), edge[k], edge[k] + 3);
        }
    }
}

void PolyLinePoints::drawRibbon(const ulk::vector4& eye, float width, const Points& points) {
    // Kept between calls so that a frame of ribbons allocates nothing.
    static std::vector<float> vertices;
    makeRibbon(vertices, eye, width, points);
    if (vertices.empty()) return;
    glInterleavedArrays(GL_T2F_V3F, 0, vertices.data());
    glDrawArrays(GL_QUAD_STRIP, 0, static_cast<GLsizei>(vertices.size() / 5));
    vertices.clear();
}

void PolyLinePoints::drawTextured(ulk::Texture* texture, float width, const Points& points) {
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    if (texture) texture->bind();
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
