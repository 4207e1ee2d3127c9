#pragma once
#include <GL/glew.h>

#include <string>

#include "ulk/Object.h"

namespace ulk {

// A GLSL shader object compiled from a file. Creation, file and source
// problems are printed on the standard error stream and construction goes
// on; a failed compile raises std::runtime_error with the driver's log.
class ShaderObject : public Object {
public:
    // type: GL_VERTEX_SHADER_ARB or GL_FRAGMENT_SHADER_ARB.
    ShaderObject(const std::string& fileName, GLenum type);
    ~ShaderObject() override;

    ShaderObject(const ShaderObject&) = delete;
    ShaderObject& operator=(const ShaderObject&) = delete;

    // False when there is no handle; throws when the driver refuses the source.
    bool compile();

    GLhandleARB getHandle() const { return handle_; }
    const std::string& getFileName() const { return fileName_; }
    const std::string& getSource() const { return source_; }
    bool isCompiled() const { return compiled_; }

private:
    GLhandleARB handle_;
    std::string fileName_;
    std::string source_;
    bool compiled_;
};

class VertexShader : public ShaderObject {
public:
    explicit VertexShader(const std::string& fileName) : ShaderObject(fileName, GL_VERTEX_SHADER_ARB) {}
};

class FragmentShader : public ShaderObject {
public:
    explicit FragmentShader(const std::string& fileName) : ShaderObject(fileName, GL_FRAGMENT_SHADER_ARB) {}
};

namespace detail {
// The info log of a shader or program object; empty when it has none.
std::string infoLog(GLhandleARB handle);
// Drops errors left by earlier calls, so that the next glGetError speaks
// only of the call in between.
void clearGLErrors();
}  // namespace detail

}  // namespace ulk
