/*
 * Compares the GL feature checks and the information dump with what a live context reports. The
 * feature checks run first with GLEW's table as it was loaded, then with single flags cleared. The
 * dump is checked from top to bottom against strings and limits queried straight from GL, and once
 * more through standard output. glew.h is included first because it must come before a header that
 * pulls in gl.h.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ulk/GLCapabilities.h"
#include "ulk/support/GLContext.h"

namespace {

// getline drops the line ends and adds no entry for a final one: "a\n" gives one line, "a\n\n"
// gives "a" and an empty line. The counts below depend on this.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Needs a current context and a name that glGetString accepts; it returns null otherwise, and a
// string cannot be built from null.
std::string glString(GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); }

class GLCapabilitiesTest : public ulktest::GLTest {};

TEST_F(GLCapabilitiesTest, MesaSoftwareRendererHasEveryFeature) {
    EXPECT_TRUE(ulk::isGLDriverSupported());
    EXPECT_TRUE(ulk::isVertexBufferObjectSupported());
    EXPECT_TRUE(ulk::isShaderSupported());
    EXPECT_TRUE(ulk::isNonPowerOfTwoTextureSupported());
}

// Each extension the checks depend on, switched off in GLEW's table one at
// a time, turns its checks off.
TEST_F(GLCapabilitiesTest, AMissingExtensionTurnsItsCheckOff) {
    struct Case {
        const char* name;
        GLboolean* flag;
        bool shader, npot, vbo;
    };
    const Case cases[] = {
        {"EXT_framebuffer_object", &__GLEW_EXT_framebuffer_object, false, true, true},
        {"ARB_shading_language_100", &__GLEW_ARB_shading_language_100, false, true, true},
        {"ARB_shader_objects", &__GLEW_ARB_shader_objects, false, true, true},
        {"ARB_vertex_shader", &__GLEW_ARB_vertex_shader, false, true, true},
        {"ARB_fragment_shader", &__GLEW_ARB_fragment_shader, false, true, true},
        {"ARB_texture_non_power_of_two", &__GLEW_ARB_texture_non_power_of_two, true, false, true},
        {"ARB_vertex_buffer_object", &__GLEW_ARB_vertex_buffer_object, true, true, false},
        {"VERSION_1_5", &__GLEW_VERSION_1_5, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GLEW's flags are global to the process, so each one is put back before the next row and
        // before later tests.
        const GLboolean saved = *c.flag;
        // A flag that was already clear would make the row prove nothing. Leaving here is
        // harmless, as the flag has not been changed yet.
        ASSERT_TRUE(saved);
        *c.flag = GL_FALSE;
        // These are EXPECT checks because a fatal one would return before the flag is restored.
        EXPECT_EQ(c.shader, ulk::isShaderSupported());
        EXPECT_EQ(c.npot, ulk::isNonPowerOfTwoTextureSupported());
        EXPECT_EQ(c.vbo, ulk::isVertexBufferObjectSupported());
        *c.flag = saved;
    }
}

TEST_F(GLCapabilitiesTest, DumpHasTheLabelsInOrder) {
    std::ostringstream out;
    ulk::printGLInfo(out);
    const std::string text = out.str();
    const std::vector<std::string> lines = linesOf(text);

    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ("GL_VERSION:  " + glString(GL_VERSION), lines[0]);
    EXPECT_EQ("GL_RENDERER: " + glString(GL_RENDERER), lines[1]);
    EXPECT_EQ("GL_VENDOR:   " + glString(GL_VENDOR), lines[2]);
    EXPECT_EQ("", lines[3]);
    EXPECT_EQ("GL_EXTENSIONS:", lines[4]);

    // One extension per line: every space became a line end.
    const std::string extensions = glString(GL_EXTENSIONS);
    std::string rebuilt;
    // "A B" becomes "A\nB"; a space at the end of the list becomes an empty line.
    for (char c : extensions) rebuilt += c == ' ' ? '\n' : c;
    const size_t names = linesOf(rebuilt).size();
    const std::string head = "GL_VERSION:  " + glString(GL_VERSION) + "\nGL_RENDERER: " + glString(GL_RENDERER) +
                             "\nGL_VENDOR:   " + glString(GL_VENDOR) + "\n\nGL_EXTENSIONS:\n" + rebuilt + "\n";
    // Fatal, because the rest of the test cuts the text at head.size().
    ASSERT_EQ(head, text.substr(0, head.size()));
    EXPECT_GT(names, 10u);
    // The line ends on both sides make this match a whole line, not a part of a longer name.
    EXPECT_NE(std::string::npos, text.find("\nGL_ARB_shader_objects\n"));

    // The limits, each label 31 characters wide and followed by the value.
    const std::vector<std::string> tail = linesOf(text.substr(head.size()));
    const char* labels[] = {
        "GL_MAX_ATTRIB_STACK_DEPTH:     ", "GL_MAX_CLIP_PLANES:            ", "GL_MAX_EVAL_ORDER:             ",
        "GL_MAX_LIGHTS:                 ", "GL_MAX_LIST_NESTING:           ", "GL_MAX_MODELVIEW_STACK_DEPTH:  ",
        "GL_MAX_NAME_STACK_DEPTH:       ", "GL_MAX_PIXEL_MAP_TABLE:        ", "GL_MAX_PROJECTION_STACK_DEPTH: ",
        "GL_MAX_TEXTURE_SIZE:           ", "GL_MAX_TEXTURE_STACK_DEPTH:    ", "GL_MAX_VIEWPORT_DIMS:          ",
        "GL_SUBPIXEL_BITS:              ", "GL_POINT_SIZE_RANGE:           ", "GL_POINT_GRANULARITY:          ",
        "GL_LINE_WIDTH_RANGE:           ", "GL_LINE_WIDTH_GRANULARITY:     ",
    };
    const size_t count = sizeof(labels) / sizeof(labels[0]);
    // 17 labels and the two closing empty lines make 19.
    ASSERT_EQ(count + 2, tail.size());
    for (size_t i = 0; i < count; ++i) {
        // Checks the table itself, since 31 is the cut used on the next line.
        EXPECT_EQ(31u, std::string(labels[i]).size());
        EXPECT_EQ(labels[i], tail[i].substr(0, 31)) << tail[i];
        EXPECT_GT(tail[i].size(), 31u) << tail[i];
    }
    GLint lights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    EXPECT_EQ("GL_MAX_LIGHTS:                 " + std::to_string(lights), tail[3]);
    GLint dims[2];
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    EXPECT_EQ("GL_MAX_VIEWPORT_DIMS:          " + std::to_string(dims[0]) + " " + std::to_string(dims[1]),
              tail[11]);
    GLfloat range[2];
    glGetFloatv(GL_LINE_WIDTH_RANGE, range);
    // A stream prints a float 1 as "1", where std::to_string would give "1.000000".
    std::ostringstream lineRange;
    lineRange << "GL_LINE_WIDTH_RANGE:           " << range[0] << " " << range[1];
    EXPECT_EQ(lineRange.str(), tail[15]);
    // Two empty lines end the dump.
    EXPECT_EQ("", tail[count]);
    EXPECT_EQ("", tail[count + 1]);
    // The first of the three line ends closes the last limit.
    EXPECT_EQ("\n\n\n", text.substr(text.size() - 3));
}

TEST_F(GLCapabilitiesTest, DumpGoesToStandardOutput) {
    std::ostringstream expected;
    ulk::printGLInfo(expected);
    // Capturing starts after the expected text is built, so just the second dump is caught.
    testing::internal::CaptureStdout();
    ulk::printGLInfo();
    EXPECT_EQ(expected.str(), testing::internal::GetCapturedStdout());
}

}  // namespace
