/*
 * Sends a finished ribbon to OpenGL from client memory and empties the vector, which keeps its
 * capacity for the next ribbon.
 */
#include "zorvan/core/RibbonStrip.h"

#include <GL/glew.h>

namespace zorvan {

void drawRibbonStrip(std::vector<float>& vertices, bool coloured) {
    if (vertices.empty()) return;
    const size_t stride = coloured ? 6 : 5;
    glInterleavedArrays(coloured ? GL_T2F_C4UB_V3F : GL_T2F_V3F, 0, vertices.data());
    // 200 plain floats at 5 each are 40 vertices.
    glDrawArrays(GL_QUAD_STRIP, 0, static_cast<GLsizei>(vertices.size() / stride));
    // glInterleavedArrays enabled the arrays; nothing else expects them on.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (coloured) glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    vertices.clear();
}

}  // namespace zorvan
