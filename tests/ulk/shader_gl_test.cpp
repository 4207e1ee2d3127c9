/*
 * Runs ulk's shader and program objects against a live GL context. Sources go into temporary
 * files, are compiled and linked through the wrappers, and the outcome is then read back from GL
 * itself. The fixture takes its context from GLTest and deletes the temporary files before the
 * base class looks for pending GL errors. Failure paths are judged by what reaches stderr or the
 * exception text, so changing that wording breaks tests here. Some tests replace GLEW's global
 * pointer for shader creation, which must be back in place before the next test runs.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/intrusive_ptr.hpp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ulk/ProgramObject.h"
#include "ulk/ShaderObject.h"
#include "ulk/support/GLContext.h"

namespace {

const char* kVertex =
    "#version 110\n"
    "void main() { gl_Position = ftransform(); }\n";
// Each uniform feeds the output colour, because a linker may drop an unused one and its location
// would then be -1. The four types match the four setters under test.
const char* kFragment =
    "#version 110\n"
    "uniform float width;\n"
    "uniform int pass;\n"
    "uniform vec4 basecolor;\n"
    "uniform mat4 icam;\n"
    "void main() { gl_FragColor = basecolor * width * float(pass) + icam[1]; }\n";
// The compile test looks for this undeclared identifier in the driver's log.
const char* kBroken =
    "#version 110\n"
    "void main() { gl_FragColor = undeclared_name; }\n";
// Valid as a shader on its own but without main(), so the failure comes from link() and not from
// the constructor.
const char* kNoMain =
    "#version 110\n"
    "void helper() {}\n";

// Fixture that owns the temporary shader files. TearDown also runs after a failed ASSERT has left
// the test body early, so the files are removed then too.
class ShaderTest : public ulktest::GLTest {
protected:
    void TearDown() override {
        for (const std::string& p : files_) std::remove(p.c_str());
        // The base class reads glGetError() here, so an error left by the test body is charged to
        // that test.
        GLTest::TearDown();
    }
    // Writes text to a temporary file and returns its path. The process id keeps test programs
    // running side by side apart; within one process the same name gives the same path and
    // overwrites the earlier file.
    std::string file(const char* name, const std::string& text) {
        const std::string path =
            std::string(::testing::TempDir()) + "/" + std::to_string(::getpid()) + "_" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a shader opens the path. Binary mode keeps the bytes as given, which the
        // getSource() comparisons rely on.
        std::ofstream(path.c_str(), std::ios::binary) << text;
        files_.push_back(path);
        return path;
    }

private:
    std::vector<std::string> files_;
};

// Records every shader handle the driver hands out, so that a test can ask
// afterwards whether each one was deleted again.
std::vector<GLhandleARB> created;
PFNGLCREATESHADEROBJECTARBPROC realCreate = nullptr;
// GLAPIENTRY gives this the calling convention of the pointer it replaces. A handle of 0, GL's
// sign that creation failed, is recorded as well.
GLhandleARB GLAPIENTRY recordingCreate(GLenum type) {
    const GLhandleARB h = realCreate(type);
    created.push_back(h);
    return h;
}

// Scope guard that routes shader creation through recordingCreate and restores the pointer on
// leaving, including after a failed ASSERT. Two must not be alive at once: the second would save
// recordingCreate as the real function, and the next call would recurse without end.
struct RecordCreatedShaders {
    RecordCreatedShaders() {
        created.clear();
        realCreate = glCreateShaderObjectARB;
        glCreateShaderObjectARB = recordingCreate;
    }
    ~RecordCreatedShaders() { glCreateShaderObjectARB = realCreate; }
};

TEST_F(ShaderTest, CompilesLinksAndSetsUniformsByName) {
    boost::intrusive_ptr<ulk::ShaderObject> vs(new ulk::VertexShader(file("ok.vsh", kVertex)));
    boost::intrusive_ptr<ulk::ShaderObject> fs(new ulk::FragmentShader(file("ok.fsh", kFragment)));
    EXPECT_TRUE(vs->isCompiled());
    EXPECT_TRUE(fs->isCompiled());
    EXPECT_EQ(kFragment, fs->getSource());
    GLint type = 0;
    // Asks the driver for the type, since the C++ class alone does not show which enum was used at
    // creation.
    glGetObjectParameterivARB(vs->getHandle(), GL_OBJECT_SUBTYPE_ARB, &type);
    EXPECT_EQ(GL_VERTEX_SHADER_ARB, type);
    glGetObjectParameterivARB(fs->getHandle(), GL_OBJECT_SUBTYPE_ARB, &type);
    EXPECT_EQ(GL_FRAGMENT_SHADER_ARB, type);

    ulk::ProgramObject program;
    program.attach(vs);
    program.attach(fs);
    ASSERT_TRUE(program.link());
    // GL sets uniforms on the program in use, so this comes before the setters.
    program.enable();
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLint>(program.getHandle()), current);

    // An unknown uniform name is reported on stderr, so empty output shows that the four names
    // were found.
    testing::internal::CaptureStderr();
    program.setUniform1f("width", 256.0f);
    program.setUniform1i("pass", 2);
    program.setUniform4f("basecolor", ulk::vector4(1, 1, 2, 1));
    ulk::matrix44 m;
    // Sixteen different values make a transposed upload visible: element 1 must come back as 1,
    // where a transpose would give 4.
    for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i);
    program.setUniformMatrix4("icam", m);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());

    const GLhandleARB h = program.getHandle();
    // Large enough for the mat4, the biggest value read into it.
    float f[16] = {};
    glGetUniformfvARB(h, program.getUniformLocation("width"), f);
    EXPECT_EQ(256.0f, f[0]);
    GLint i = 0;
    glGetUniformivARB(h, program.getUniformLocation("pass"), &i);
    EXPECT_EQ(2, i);
    glGetUniformfvARB(h, program.getUniformLocation("basecolor"), f);
    EXPECT_EQ((std::vector<float>{1, 1, 2, 1}), std::vector<float>(f, f + 4));
    glGetUniformfvARB(h, program.getUniformLocation("icam"), f);
    EXPECT_EQ(std::vector<float>(m.m, m.m + 16), std::vector<float>(f, f + 16));

    ulk::ProgramObject::disable();
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(0, current);
}

// The setter uses the same lookup as getUniformLocation(), hence the same message for both names.
// TearDown then checks that setting a missing uniform left no GL error.
TEST_F(ShaderTest, MissingUniformIsReportedAndIgnored) {
    ulk::ProgramObject program;
    program.attach(new ulk::VertexShader(file("u.vsh", kVertex)));
    program.attach(new ulk::FragmentShader(file("u.fsh", kFragment)));
    ASSERT_TRUE(program.link());
    program.enable();
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, program.getUniformLocation("nothere"));
    program.setUniform1f("alsomissing", 1.0f);
    EXPECT_EQ(
        "ProgramObject::getUniformLocation(): no such uniform named nothere\n"
        "ProgramObject::getUniformLocation(): no such uniform named alsomissing\n",
        testing::internal::GetCapturedStderr());
    ulk::ProgramObject::disable();
}

// When the constructor throws, the test has no object to ask for its handle, so the recorder
// supplies it.
TEST_F(ShaderTest, CompileFailureCarriesFileNameAndDriverLogAndLeaksNothing) {
    const std::string path = file("broken.fsh", kBroken);
    RecordCreatedShaders record;
    try {
        ulk::FragmentShader shader(path);
        FAIL() << "no error raised";
    } catch (const std::runtime_error& e) {
        const std::string prefix = "ShaderObject::compile(): cannot compile shader: " + path + "\n";
        const std::string text = e.what();
        ASSERT_EQ(prefix, text.substr(0, prefix.size()));
        // The rest is the driver's log, which names the offending identifier.
        EXPECT_NE(std::string::npos, text.find("undeclared_name", prefix.size())) << text;
    }
    ASSERT_EQ(1u, created.size());
    // glIsShader(0) is false anyway, so without this check a failed creation would pass as a
    // deleted shader.
    ASSERT_NE(0u, created[0]);
    EXPECT_FALSE(glIsShader(created[0]));
}

// Whether an empty source compiles is up to the driver, so both outcomes are accepted: a compiled
// shader with an empty source, or an error that starts with the compile message. The message about
// the file is required either way.
TEST_F(ShaderTest, MissingFileIsReportedAndTheEmptySourceStillGoesToTheCompiler) {
    const std::string path = std::string(::testing::TempDir()) + "/no_such_shader.vsh";
    RecordCreatedShaders record;
    testing::internal::CaptureStderr();
    std::string error;
    try {
        ulk::VertexShader shader(path);
        EXPECT_TRUE(shader.isCompiled());
        EXPECT_EQ("", shader.getSource());
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ("ShaderObject::ShaderObject(): cannot open file: " + path + "\n", printed);
    if (!error.empty()) {
        EXPECT_EQ(0u, error.find("ShaderObject::compile(): cannot compile shader: " + path + "\n")) << error;
    }
    // On either path the shader object is gone by now, and its one GL handle must be gone with it.
    ASSERT_EQ(1u, created.size());
    EXPECT_FALSE(glIsShader(created[0]));
}

// GLEW leaves an entry point null when the driver lacks it. The constructor is expected to report
// this and go on with handle 0 instead of throwing, and the source is still read from the file.
TEST_F(ShaderTest, ADriverWithoutShaderObjectsIsReportedWithoutACrash) {
    const std::string path = file("none.vsh", kVertex);
    const PFNGLCREATESHADEROBJECTARBPROC real = glCreateShaderObjectARB;
    glCreateShaderObjectARB = nullptr;
    testing::internal::CaptureStderr();
    {
        // The inner scope destroys the shader while the pointer is still null, so the destructor
        // is tried with handle 0 too.
        ulk::VertexShader shader(path);
        EXPECT_EQ(0u, shader.getHandle());
        EXPECT_FALSE(shader.isCompiled());
        EXPECT_FALSE(shader.compile());
        EXPECT_EQ(kVertex, shader.getSource());
    }
    // Restored by hand, so nothing that returns early, such as an ASSERT, may stand between the
    // swap and this line.
    glCreateShaderObjectARB = real;
    EXPECT_EQ("ShaderObject::ShaderObject(): cannot create shader object: " + path +
                  "\nShaderObject::ShaderObject(): cannot set shader source: " + path + "\n",
              testing::internal::GetCapturedStderr());
}

// The exception joins the log directly to its fixed phrase, while stderr gets the log and a
// newline. The program outlives the failed link, so its log can be fetched again for comparison.
TEST_F(ShaderTest, LinkFailureTextHasNoSeparatorBeforeTheLog) {
    ulk::ProgramObject program;
    program.attach(new ulk::VertexShader(file("nomain.vsh", kNoMain)));
    testing::internal::CaptureStderr();
    std::string text;
    try {
        program.link();
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& e) {
        text = e.what();
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    const std::string log = ulk::detail::infoLog(program.getHandle());
    // With an empty log both comparisons would hold without showing that any log was passed on.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("ProgramObject::link(): cannot link program object" + log, text);
    EXPECT_EQ(log + "\n", printed);
}

// Follows the reference count: the test's pointer and the program's make 2, reset() leaves 1, and
// the end of the program takes the GL shader with it.
TEST_F(ShaderTest, AttachedShadersLiveAsLongAsTheProgram) {
    GLhandleARB handle = 0;
    boost::intrusive_ptr<ulk::ShaderObject> vs(new ulk::VertexShader(file("life.vsh", kVertex)));
    handle = vs->getHandle();
    {
        ulk::ProgramObject program;
        program.attach(vs);
        EXPECT_EQ(2, vs->getRefCount());
        ASSERT_EQ(1u, program.getShaders().size());
        GLint attached = 0;
        glGetObjectParameterivARB(program.getHandle(), GL_OBJECT_ATTACHED_OBJECTS_ARB, &attached);
        EXPECT_EQ(1, attached);
        vs.reset();  // the program's reference keeps it
        EXPECT_TRUE(glIsShader(handle));
        EXPECT_EQ(1, program.getShaders()[0]->getRefCount());
    }
    // GL keeps a deleted shader while it is still attached to a program, so this also shows that
    // the attachment has ended.
    EXPECT_FALSE(glIsShader(handle));
}

}  // namespace

// The game's own shader files must compile on the driver the tests run on.
TEST_F(ShaderTest, ResourceShadersCompileAndLink) {
    // Without the variable the test fails; it is not skipped.
    const char* source = std::getenv("ZORVAN_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string folder = std::string(source) + "/tools/resgen/shaders/";
    int seen = 0;
    for (const char* name : {"bloom.fsh", "glow.fsh", "title_glow.fsh", "horde.fsh", "deathmatch.fsh", "team.fsh"}) {
        SCOPED_TRACE(name);
        boost::intrusive_ptr<ulk::FragmentShader> shader(new ulk::FragmentShader(folder + name));
        // The constructor has compiled the source once already, so this also shows that compiling
        // the same object again works.
        ASSERT_TRUE(shader->compile());
        boost::intrusive_ptr<ulk::ProgramObject> program(new ulk::ProgramObject());
        program->attach(shader);
        // Only a fragment shader is attached; GL leaves the vertex stage to the fixed-function
        // pipeline.
        EXPECT_TRUE(program->link());
        ++seen;
    }
    // Must be raised together with the list of names above.
    EXPECT_EQ(seen, 6);
}
