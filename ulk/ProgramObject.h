#pragma once
#include <GL/glew.h>
#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

#include "ulk/Object.h"
#include "ulk/ShaderObject.h"
#include "ulk/matrix.h"
#include "ulk/vector.h"

namespace ulk {

// A GLSL program. Attached shaders are held by counted references, so they
// live as long as the program.
class ProgramObject : public Object {
public:
    ProgramObject();
    ~ProgramObject() override;

    ProgramObject(const ProgramObject&) = delete;
    ProgramObject& operator=(const ProgramObject&) = delete;

    void attach(const boost::intrusive_ptr<ShaderObject>& shader);
    // False when there is no handle; throws std::runtime_error with the
    // driver's log when linking fails.
    bool link();
    // Makes the program current; disable() goes back to fixed-function drawing.
    void enable();
    static void disable();

    // -1, with a line on the standard error stream, for a name the linked
    // program lacks; the setters below then change nothing.
    GLint getUniformLocation(const std::string& name);
    // Set a uniform of the current program by name.
    void setUniform1f(const std::string& name, float value);
    void setUniform1i(const std::string& name, int value);
    void setUniform4f(const std::string& name, float x, float y, float z, float w);
    void setUniform4f(const std::string& name, const vector4& v) { setUniform4f(name, v.x, v.y, v.z, v.w); }
    // One column-major matrix, not transposed.
    void setUniformMatrix4(const std::string& name, const matrix44& m);

    GLhandleARB getHandle() const { return handle_; }
    const std::vector<boost::intrusive_ptr<ShaderObject>>& getShaders() const { return shaders_; }

private:
    GLhandleARB handle_;
    std::vector<boost::intrusive_ptr<ShaderObject>> shaders_;
};

}  // namespace ulk
