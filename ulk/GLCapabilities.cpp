/*
 * Answers which optional graphics features may be used and prints what the OpenGL implementation
 * reports about itself. The feature checks read the flags GLEW filled in at initialisation, and
 * the shader and texture checks first apply a driver rule to the renderer and version strings.
 * Those strings are fetched from the current context on each call, so nothing is cached except the
 * compiled patterns.
 */
#include "ulk/GLCapabilities.h"

#include <GL/glew.h>

#include <boost/regex.hpp>

#include <cstdlib>
#include <iostream>

namespace ulk {

namespace {

std::string glString(GLenum name) {
    const GLubyte* s = glGetString(name);
    // glGetString returns null on an error, and a std::string must not be built from a null
    // pointer.
    return s ? reinterpret_cast<const char*>(s) : "";
}

// Decimal digits of a version group; a group too long for an int is so far
// above the limit that it counts as new enough.
long versionNumber(const std::string& digits) {
    // Nine digits fit even a 32-bit long, so the conversion below cannot overflow.
    if (digits.size() > 9) return 999999999;
    return std::strtol(digits.c_str(), nullptr, 10);
}

}  // namespace

bool isVertexBufferObjectSupported() { return GLEW_VERSION_1_5 && GLEW_ARB_vertex_buffer_object; }

bool isGLDriverSupported(const std::string& renderer, const std::string& version) {
    static const boost::regex radeon("Radeon");
    // The search takes the leftmost a.b.c anywhere in the text, so words around the number do no
    // harm; a version with only two parts does not match and is accepted.
    static const boost::regex numbers("(\\d+)\\.(\\d+)\\.(\\d+)");
    if (!boost::regex_search(renderer, radeon)) return true;
    boost::smatch m;
    if (!boost::regex_search(version, m, numbers)) return true;
    const long major = versionNumber(m[1].str());
    const long minor = versionNumber(m[2].str());
    const long build = versionNumber(m[3].str());
    if (major < 2) return false;
    // The build number counts only for 2.0: 2.0.6644 is refused, 2.0.6645 and 2.1.0 pass, and
    // 1.9.9999 has already failed on its major number.
    if (major == 2 && minor == 0 && build < 6645) return false;
    return true;
}

bool isGLDriverSupported() { return isGLDriverSupported(glString(GL_RENDERER), glString(GL_VERSION)); }

bool isShaderSupported() {
    return isGLDriverSupported() && GLEW_ARB_shading_language_100 && GLEW_ARB_shader_objects &&
           GLEW_ARB_vertex_shader && GLEW_ARB_fragment_shader && GLEW_EXT_framebuffer_object;
}

bool isNonPowerOfTwoTextureSupported() { return isGLDriverSupported() && GLEW_ARB_texture_non_power_of_two; }

void printGLInfo() { printGLInfo(std::cout); }

void printGLInfo(std::ostream& out) {
    out << "GL_VERSION:  " << glString(GL_VERSION) << "\n";
    out << "GL_RENDERER: " << glString(GL_RENDERER) << "\n";
    out << "GL_VENDOR:   " << glString(GL_VENDOR) << "\n";
    out << "\n";

    // The extensions arrive as one space-separated string; turning spaces into newlines lists one
    // per line.
    std::string extensions = glString(GL_EXTENSIONS);
    for (char& c : extensions)
        if (c == ' ') c = '\n';
    out << "GL_EXTENSIONS:" << "\n" << extensions << "\n";

    struct IntegerLimit {
        const char* label;
        GLenum name;
    };
    // Labels are padded to equal width so the values line up; a new entry needs the same padding.
    static const IntegerLimit limits[] = {
        {"GL_MAX_ATTRIB_STACK_DEPTH:     ", GL_MAX_ATTRIB_STACK_DEPTH},
        {"GL_MAX_CLIP_PLANES:            ", GL_MAX_CLIP_PLANES},
        {"GL_MAX_EVAL_ORDER:             ", GL_MAX_EVAL_ORDER},
        {"GL_MAX_LIGHTS:                 ", GL_MAX_LIGHTS},
        {"GL_MAX_LIST_NESTING:           ", GL_MAX_LIST_NESTING},
        {"GL_MAX_MODELVIEW_STACK_DEPTH:  ", GL_MAX_MODELVIEW_STACK_DEPTH},
        {"GL_MAX_NAME_STACK_DEPTH:       ", GL_MAX_NAME_STACK_DEPTH},
        {"GL_MAX_PIXEL_MAP_TABLE:        ", GL_MAX_PIXEL_MAP_TABLE},
        {"GL_MAX_PROJECTION_STACK_DEPTH: ", GL_MAX_PROJECTION_STACK_DEPTH},
        {"GL_MAX_TEXTURE_SIZE:           ", GL_MAX_TEXTURE_SIZE},
        {"GL_MAX_TEXTURE_STACK_DEPTH:    ", GL_MAX_TEXTURE_STACK_DEPTH},
    };
    for (const IntegerLimit& limit : limits) {
        // A failed query leaves its output untouched, so a limit the context rejects prints as 0.
        GLint value = 0;
        glGetIntegerv(limit.name, &value);
        out << limit.label << value << "\n";
    }
    // This query writes two values, width and height, so it cannot join the single-value table
    // above.
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    out << "GL_MAX_VIEWPORT_DIMS:          " << dims[0] << " " << dims[1] << "\n";
    GLint subpixel = 0;
    glGetIntegerv(GL_SUBPIXEL_BITS, &subpixel);
    out << "GL_SUBPIXEL_BITS:              " << subpixel << "\n";

    GLfloat range[2] = {0, 0};
    GLfloat granularity = 0;
    glGetFloatv(GL_POINT_SIZE_RANGE, range);
    out << "GL_POINT_SIZE_RANGE:           " << range[0] << " " << range[1] << "\n";
    glGetFloatv(GL_POINT_SIZE_GRANULARITY, &granularity);
    out << "GL_POINT_GRANULARITY:          " << granularity << "\n";
    glGetFloatv(GL_LINE_WIDTH_RANGE, range);
    out << "GL_LINE_WIDTH_RANGE:           " << range[0] << " " << range[1] << "\n";
    glGetFloatv(GL_LINE_WIDTH_GRANULARITY, &granularity);
    out << "GL_LINE_WIDTH_GRANULARITY:     " << granularity << "\n";

    out << "\n\n";
}

}  // namespace ulk
