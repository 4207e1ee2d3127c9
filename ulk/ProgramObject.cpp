/*
 * Wraps a GLSL program made through the ARB shader object extension. Shaders are attached first,
 * then link() builds the program, enable() makes it current, and the setters look up each uniform
 * by name and write it.
 */
#include "ulk/ProgramObject.h"

#include <iostream>
#include <stdexcept>

namespace ulk {

ProgramObject::ProgramObject() : handle_(0) {
    // GLEW leaves this pointer null when the extension is not available; handle_ then stays 0.
    if (glCreateProgramObjectARB) handle_ = glCreateProgramObjectARB();
}

ProgramObject::~ProgramObject() {
    shaders_.clear();
    if (handle_) glDeleteObjectARB(handle_);
}

void ProgramObject::attach(const boost::intrusive_ptr<ShaderObject>& shader) {
    if (!shader) return;
    // A shader without a handle is not attached in GL but is still kept in shaders_.
    if (handle_ && shader->getHandle()) glAttachObjectARB(handle_, shader->getHandle());
    shaders_.push_back(shader);
}

bool ProgramObject::link() {
    if (!handle_) return false;
    // Drops errors left by earlier GL calls, which the glGetError test below would otherwise take
    // for a link failure.
    detail::clearGLErrors();
    glLinkProgramARB(handle_);
    GLint status = 0;
    glGetObjectParameterivARB(handle_, GL_OBJECT_LINK_STATUS_ARB, &status);
    if (glGetError() == GL_NO_ERROR && status) return true;
    const std::string log = detail::infoLog(handle_);
    if (!log.empty()) std::cerr << log << std::endl;
    throw std::runtime_error("ProgramObject::link(): cannot link program object" + log);
}

void ProgramObject::enable() {
    // With handle_ 0 this has the same effect as disable().
    if (glUseProgramObjectARB) glUseProgramObjectARB(handle_);
}

void ProgramObject::disable() {
    if (glUseProgramObjectARB) glUseProgramObjectARB(0);
}

GLint ProgramObject::getUniformLocation(const std::string& name) {
    // Needs a successful link(). Nothing is cached, so a missing name is reported on each call.
    const GLint location = handle_ ? glGetUniformLocationARB(handle_, name.c_str()) : -1;
    if (location == -1)
        std::cerr << "ProgramObject::getUniformLocation(): no such uniform named " << name << std::endl;
    return location;
}

void ProgramObject::setUniform1f(const std::string& name, float value) {
    const GLint location = getUniformLocation(name);
    // glUniform writes to the program in use, so enable() must come before the setters.
    if (location != -1) glUniform1fARB(location, value);
}

// Samplers are set through this one too, with the texture unit as the value.
void ProgramObject::setUniform1i(const std::string& name, int value) {
    const GLint location = getUniformLocation(name);
    if (location != -1) glUniform1iARB(location, value);
}

void ProgramObject::setUniform4f(const std::string& name, float x, float y, float z, float w) {
    const GLint location = getUniformLocation(name);
    if (location != -1) glUniform4fARB(location, x, y, z, w);
}

void ProgramObject::setUniformMatrix4(const std::string& name, const matrix44& m) {
    const GLint location = getUniformLocation(name);
    if (location != -1) glUniformMatrix4fvARB(location, 1, GL_FALSE, m.m);
}

}  // namespace ulk
