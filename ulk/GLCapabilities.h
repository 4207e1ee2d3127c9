#pragma once
#include <ostream>
#include <string>

namespace ulk {

// Optional graphics features, asked after GLEW is initialised on the
// thread that owns the context.

// OpenGL 1.5 with vertex buffer objects.
bool isVertexBufferObjectSupported();
// False for the one driver family whose old versions break shaders and
// non-power-of-two textures; true for every other driver.
bool isGLDriverSupported();
// The driver rule on the strings GL_RENDERER and GL_VERSION report: a
// renderer naming "Radeon" whose version holds a.b.c below 2.0.6645 is
// refused; everything else passes.
bool isGLDriverSupported(const std::string& renderer, const std::string& version);
// The driver rule, GLSL 1.00, shader objects, vertex and fragment shaders
// and frame-buffer objects.
bool isShaderSupported();
// The driver rule and textures whose sides are not powers of two.
bool isNonPowerOfTwoTextureSupported();

// Writes the implementation's identity, extensions and limits.
void printGLInfo();
void printGLInfo(std::ostream& out);

}  // namespace ulk
