/*
 * Reads a GLSL source file, passes it to the driver through the ARB shader object calls and
 * compiles it, all within the constructor. Trouble before the compile is printed and construction
 * goes on, whereas a refused compile throws. Without a handle, compile() returns false and the
 * object stays uncompiled. Pending GL errors are dropped before each checked call, because
 * glGetError would report older ones too.
 */
#include "ulk/ShaderObject.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace ulk {

namespace detail {

std::string infoLog(GLhandleARB handle) {
    GLint length = 0;
    glGetObjectParameterivARB(handle, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    if (length <= 0) return std::string();
    // The reported length counts the terminating null but written does not: a two-character log
    // gives length 3, a buffer of 4 and written 2.
    std::vector<GLcharARB> log(static_cast<size_t>(length) + 1, 0);
    GLsizei written = 0;
    glGetInfoLogARB(handle, length, &written, log.data());
    if (written < 0 || written > length) written = 0;
    return std::string(log.data(), static_cast<size_t>(written));
}

void clearGLErrors() {
    // Bounded: a context that is lost reports errors for ever.
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace detail

ShaderObject::ShaderObject(const std::string& fileName, GLenum type)
    : handle_(0), fileName_(fileName), compiled_(false) {
    // GLEW leaves this pointer null when the driver lacks the entry point, so it is tested before
    // the call.
    if (glCreateShaderObjectARB) {
        detail::clearGLErrors();
        handle_ = glCreateShaderObjectARB(type);
        if (glGetError() != GL_NO_ERROR)
            std::cerr << "ShaderObject::ShaderObject(): cannot create shader object: " << fileName << std::endl;
    } else {
        // No shader objects in this driver: report it as a failed creation.
        std::cerr << "ShaderObject::ShaderObject(): cannot create shader object: " << fileName << std::endl;
    }

    std::ifstream file(fileName.c_str(), std::ios::in | std::ios::binary);
    if (!file) {
        std::cerr << "ShaderObject::ShaderObject(): cannot open file: " << fileName << std::endl;
    } else {
        std::ostringstream text;
        text << file.rdbuf();
        source_ = text.str();
        file.close();
    }

    if (handle_) {
        const GLcharARB* sources[1] = {source_.c_str()};
        const GLint lengths[1] = {static_cast<GLint>(source_.size())};
        detail::clearGLErrors();
        glShaderSourceARB(handle_, 1, sources, lengths);
        if (glGetError() != GL_NO_ERROR)
            std::cerr << "ShaderObject::ShaderObject(): cannot set shader source: " << fileName << std::endl;
    } else {
        std::cerr << "ShaderObject::ShaderObject(): cannot set shader source: " << fileName << std::endl;
    }

    // With a handle, a file that did not open gets here with an empty source, and the driver's
    // verdict on that decides whether construction throws.
    try {
        compile();
    } catch (...) {
        // The destructor does not run for a constructor that throws.
        if (handle_) glDeleteObjectARB(handle_);
        handle_ = 0;
        throw;
    }
}

ShaderObject::~ShaderObject() {
    if (handle_) glDeleteObjectARB(handle_);
}

bool ShaderObject::compile() {
    if (!handle_) return false;
    detail::clearGLErrors();
    glCompileShaderARB(handle_);
    GLint status = 0;
    glGetObjectParameterivARB(handle_, GL_OBJECT_COMPILE_STATUS_ARB, &status);
    if (glGetError() != GL_NO_ERROR || !status) {
        compiled_ = false;
        // The log is copied into the message here, before the constructor's handler deletes the
        // handle it is read from.
        throw std::runtime_error("ShaderObject::compile(): cannot compile shader: " + fileName_ + "\n" +
                                 detail::infoLog(handle_));
    }
    compiled_ = true;
    return true;
}

}  // namespace ulk
