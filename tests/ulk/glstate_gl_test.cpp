/*
 * Exercises the classes that drive fixed-function OpenGL state: matrix and viewport savers,
 * material, light and fog. State set through an object is read back from GL, and inner scopes show
 * what the destructors restore or switch off. Material, light and fog are also written to a
 * bbuffer, compared with golden bytes, read back, and fed shortened forms that must leave them
 * unchanged. The tests share one kind of GL fixture, and the lights draw on a limited set of GL
 * slots, so a light's lifetime matters to the ones created after it.
 */
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "ulk/Fog.h"
#include "ulk/Light.h"
#include "ulk/Material.h"
#include "ulk/MatrixSaver.h"
#include "ulk/bbuffer.h"
#include "ulk/support/GLContext.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Some tests call this on a buffer that has already been deserialized and still expect the whole
// form, so it relies on reading leaving bytes() intact.
Bytes bytesOf(const ulk::bbuffer& b) { return Bytes(b.bytes().begin(), b.bytes().end()); }

// Gives a new buffer whose reading starts at the first byte, which is also how a form is read a
// second time.
ulk::bbuffer bufferOf(const Bytes& bytes) {
    ulk::bbuffer b;
    b.write(bytes.data(), static_cast<int32_t>(bytes.size()));
    return b;
}

// Little-endian floats used in the golden forms.
#define F0 0x00, 0x00, 0x00, 0x00
// Each macro expands to four comma-separated bytes, so it fits only inside an initializer list.
// 1.0f is 0x3F800000, stored lowest byte first.
#define F1 0x00, 0x00, 0x80, 0x3F
#define F02 0xCD, 0xCC, 0x4C, 0x3E
#define F08 0xCD, 0xCC, 0x4C, 0x3F
#define F60 0x00, 0x00, 0x70, 0x42
#define F100 0x00, 0x00, 0xC8, 0x42

// GL writes as many values as the name calls for, whatever n is, so the query gets room for a full
// matrix and the result is cut to n afterwards. n must not exceed 16, or the extra entries would
// be zeros that GL never wrote.
std::vector<float> getFloats(GLenum name, int n) {
    std::vector<float> v(16, 0.0f);
    glGetFloatv(name, v.data());
    v.resize(n);
    return v;
}

std::vector<float> floats(const ulk::vector4& v) { return {v.x, v.y, v.z, v.w}; }

// Sixteen different whole numbers, which a float holds exactly, so results can be compared with
// ==. The seeds 1, 50 and 100 give ranges that do not overlap, so a matrix restored from the wrong
// place shows up.
std::vector<float> matrixOf(float seed) {
    std::vector<float> m(16);
    for (int i = 0; i < 16; ++i) m[i] = seed + static_cast<float>(i);
    return m;
}

GLint matrixMode() {
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    return mode;
}

std::vector<GLint> viewport() {
    std::vector<GLint> v(4);
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

class MatrixSaverTest : public ulktest::GLTest {};

// Each saver kind, with its matrix mode; the saver must reload its own
// matrix and keep whatever mode is current at its end.
TEST_F(MatrixSaverTest, RestoresItsMatrixAndKeepsTheCurrentMode) {
    struct Case {
        const char* name;
        GLenum mode;
        GLenum query;
        // A factory, because the saver must be built after the test has loaded the matrix it is to
        // save.
        std::function<std::unique_ptr<ulk::MatrixSaver>()> make;
    };
    const Case cases[] = {
        {"modelview", GL_MODELVIEW, GL_MODELVIEW_MATRIX, [] { return std::make_unique<ulk::ModelviewMatrixSaver>(); }},
        {"projection", GL_PROJECTION, GL_PROJECTION_MATRIX,
         [] { return std::make_unique<ulk::ProjectionMatrixSaver>(); }},
        {"modelview by mode", GL_MODELVIEW, GL_MODELVIEW_MATRIX,
         [] { return std::make_unique<ulk::MatrixSaver>(GL_MODELVIEW); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> saved = matrixOf(1);
        glMatrixMode(c.mode);
        glLoadMatrixf(saved.data());
        // Built while its own matrix mode is current; the two calls after it then spoil that
        // matrix.
        auto saver = c.make();
        glLoadIdentity();
        glRotatef(30, 0, 0, 1);
        // The other mode is current when the saver ends.
        const GLenum other = c.mode == GL_MODELVIEW ? GL_PROJECTION : GL_MODELVIEW;
        glMatrixMode(other);
        // Kept to show that the saver does not write its matrix into the mode that happens to be
        // current when it ends.
        const std::vector<float> otherBefore = getFloats(other == GL_MODELVIEW ? GL_MODELVIEW_MATRIX
                                                                              : GL_PROJECTION_MATRIX, 16);
        // Runs the destructor with the other mode current: it has to select its own mode, restore
        // the matrix and select the other mode again.
        saver.reset();
        EXPECT_EQ(static_cast<GLint>(other), matrixMode());
        EXPECT_EQ(saved, getFloats(c.query, 16));
        EXPECT_EQ(otherBefore,
                  getFloats(other == GL_MODELVIEW ? GL_MODELVIEW_MATRIX : GL_PROJECTION_MATRIX, 16));
        // Both matrices go back to identity with modelview current, so the next row and its saver
        // start from the same state.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
}

TEST_F(MatrixSaverTest, NestedSaversUnwindInReverseOrder) {
    const std::vector<float> outer = matrixOf(1), inner = matrixOf(50);
    // No mode is selected first, so this relies on modelview being current when the test starts.
    glLoadMatrixf(outer.data());
    {
        ulk::ModelviewMatrixSaver a;
        glLoadMatrixf(inner.data());
        {
            ulk::ModelviewMatrixSaver b;
            glLoadIdentity();
        }
        // b has ended and brought back inner, the matrix current when it was built; a still holds
        // outer and restores it at the end of its scope.
        EXPECT_EQ(inner, getFloats(GL_MODELVIEW_MATRIX, 16));
    }
    EXPECT_EQ(outer, getFloats(GL_MODELVIEW_MATRIX, 16));
}

TEST_F(MatrixSaverTest, ViewportSaverRestoresViewportAndBothMatrices) {
    const std::vector<float> modelview = matrixOf(1), projection = matrixOf(100);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelview.data());
    glViewport(3, 5, 70, 90);
    {
        ulk::ViewportMatrixSaver saver;
        glViewport(0, 0, 10, 10);
        glLoadIdentity();
        // The scope is left in projection mode on purpose, while the saver was built in modelview
        // mode.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
    }
    EXPECT_EQ((std::vector<GLint>{3, 5, 70, 90}), viewport());
    EXPECT_EQ(modelview, getFloats(GL_MODELVIEW_MATRIX, 16));
    EXPECT_EQ(projection, getFloats(GL_PROJECTION_MATRIX, 16));
    // Like the matrix savers, this one keeps the mode found at its end and does not return to the
    // one at its start.
    EXPECT_EQ(GL_PROJECTION, matrixMode());
}

TEST_F(MatrixSaverTest, ScreenSaverMapsTopLeftOriginWithYDown) {
    const std::vector<float> modelview = matrixOf(1), projection = matrixOf(100);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelview.data());
    glViewport(10, 20, 200, 100);
    {
        // The arguments are the logical screen size, which is stretched over the current viewport;
        // the two sizes need not match.
        ulk::ScreenMatrixSaver saver(640, 480);
        double mv[16], pr[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        glGetDoublev(GL_PROJECTION_MATRIX, pr);
        // Must repeat the glViewport call above, because gluProject works from this array and not
        // from GL's state.
        const GLint vp[4] = {10, 20, 200, 100};
        struct Case {
            double x, y;
            double wantX, wantY;  // window coordinates: y grows upwards
        };
        // The mapping is x' = 10 + 200 * x / 640 and y' = 20 + 100 * (1 - y / 480). For (320, 240)
        // this gives 10 + 100 = 110 and 20 + 50 = 70.
        const Case cases[] = {
            {0, 0, 10, 120},     // top left
            {640, 480, 210, 20}, // lower right corner of the viewport
            {320, 240, 110, 70}, // centre
        };
        for (const Case& c : cases) {
            double wx = 0, wy = 0, wz = 0;
            ASSERT_EQ(GL_TRUE, gluProject(c.x, c.y, 0, mv, pr, vp, &wx, &wy, &wz));
            EXPECT_NEAR(c.wantX, wx, 1e-3) << c.x << "," << c.y;
            EXPECT_NEAR(c.wantY, wy, 1e-3) << c.x << "," << c.y;
            // z = 0 must fall strictly between the near and far planes, so that flat drawing is
            // not clipped.
            EXPECT_GT(wz, 0.0);
            EXPECT_LT(wz, 1.0);
        }
        EXPECT_EQ(GL_MODELVIEW, matrixMode());
    }
    EXPECT_EQ(modelview, getFloats(GL_MODELVIEW_MATRIX, 16));
    EXPECT_EQ(projection, getFloats(GL_PROJECTION_MATRIX, 16));
}

class MaterialTest : public ulktest::GLTest {};

TEST_F(MaterialTest, ApplySetsTheFrontMaterial) {
    ulk::Material m;
    m.ambient = ulk::vector4(0.1f, 0.2f, 0.3f, 0.4f);
    m.diffuse = ulk::vector4(0.5f, 0.6f, 0.7f, 0.8f);
    m.specular = ulk::vector4(0.9f, 0.8f, 0.7f, 0.6f);
    m.emission = ulk::vector4(0.25f, 0.5f, 0.75f, 1);
    m.shininess = 30;
    m.apply();
    const struct {
        GLenum name;
        std::vector<float> want;
    } cases[] = {{GL_AMBIENT, floats(m.ambient)},
                 {GL_DIFFUSE, floats(m.diffuse)},
                 {GL_SPECULAR, floats(m.specular)},
                 {GL_EMISSION, floats(m.emission)},
                 {GL_SHININESS, {30}}};
    for (const auto& c : cases) {
        // Room for the longest parameter; shininess fills just the first entry. The -1 filler
        // differs from the wanted values, so a query that wrote nothing would fail the comparison.
        std::vector<float> got(4, -1);
        glGetMaterialfv(GL_FRONT, c.name, got.data());
        got.resize(c.want.size());
        EXPECT_EQ(c.want, got) << c.name;
    }
}

TEST_F(MaterialTest, StreamFormOfTheDefaults) {
    ulk::Material m;
    ulk::bbuffer b;
    m.serialize(b);
    const Bytes want = {
        F02, F02, F02, F1,  // ambient
        F08, F08, F08, F1,  // diffuse
        F0, F0, F0, F0,     // specular
        F0, F0, F0, F0,     // emission
        F60,                // shininess
    };
    EXPECT_EQ(want, bytesOf(b));
}

TEST_F(MaterialTest, RoundTripKeepsTheBytesAndTruncationChangesNothing) {
    ulk::Material m;
    m.diffuse = ulk::vector4(0.4f, 0.2f, 0.2f, 1);
    m.specular = ulk::vector4(0.9f, 0.9f, 1, 1);
    m.shininess = 30;
    ulk::bbuffer first;
    m.serialize(first);
    // Four vectors of 16 bytes and one float: 4 * 16 + 4 = 68.
    ASSERT_EQ(68u, first.bytes().size());

    ulk::Material read;
    ASSERT_TRUE(read.deserialize(first));
    ulk::bbuffer second;
    read.serialize(second);
    EXPECT_EQ(bytesOf(first), bytesOf(second));

    Bytes shortForm = bytesOf(first);
    // The missing byte belongs to shininess, the last field. The vectors before it are complete in
    // the buffer, yet diffuse must keep its default of 0.8, so no field may be assigned until the
    // whole form has been read.
    shortForm.pop_back();
    ulk::bbuffer truncated = bufferOf(shortForm);
    ulk::Material untouched;
    EXPECT_FALSE(untouched.deserialize(truncated));
    EXPECT_TRUE(truncated.readFailed());
    EXPECT_EQ(60.0f, untouched.shininess);
    EXPECT_EQ(0.8f, untouched.diffuse.x);
}

class LightTest : public ulktest::GLTest {};

// A copy would share the slot number, and the destructor of either object would switch off the
// light the other still uses.
static_assert(!std::is_copy_constructible<ulk::Light>::value, "a Light owns a GL slot");
static_assert(!std::is_copy_assignable<ulk::Light>::value, "a Light owns a GL slot");

TEST_F(LightTest, EightSlotsThenNoneAndAFreedSlotIsReused) {
    std::vector<std::unique_ptr<ulk::Light>> lights;
    // One more light than there are slots. The numbers expected below count up from GL_LIGHT0, so
    // no other Light may be alive when the test starts. A light that finds no free slot reports
    // number 0.
    for (int i = 0; i < 9; ++i) lights.push_back(std::make_unique<ulk::Light>());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(static_cast<GLenum>(GL_LIGHT0 + i), lights[i]->getLightNumber());
    EXPECT_EQ(0u, lights[8]->getLightNumber());

    // The light without a slot does nothing when switched on.
    lights[8]->enable();
    EXPECT_FALSE(lights[8]->isEnabled());

    // Leaves exactly one gap, between slots still in use, so the next light can only get number 2.
    lights[2].reset();
    ulk::Light next;
    EXPECT_EQ(static_cast<GLenum>(GL_LIGHT2), next.getLightNumber());
    // The slotless one did not take the freed slot behind the scenes.
    EXPECT_EQ(0u, lights[8]->getLightNumber());
}

TEST_F(LightTest, EnableLoadsEveryParameterAndTheDestructorSwitchesItOff) {
    // Declared outside the scope because it is needed after the light is gone.
    GLenum number = 0;
    {
        ulk::Light light;
        number = light.getLightNumber();
        ASSERT_NE(0u, number);
        // GL multiplies a light position by the modelview matrix when it is set and returns eye
        // coordinates, so the values read back match only while that matrix is the identity.
        light.setPosition(ulk::vector4(1000, 2000, 1000, 1));
        light.setAmbient(ulk::vector4(0.1f, 0.2f, 0.3f, 1));
        light.setDiffuse(ulk::vector4(0, 0, 0.5f, 1));
        light.setSpecular(ulk::vector4(0, 0, 0, 1));
        light.setConstantAttenuation(1);
        light.setLinearAttenuation(0.02f);
        light.setQuadraticAttenuation(0.5f);
        light.enable();
        EXPECT_TRUE(light.isEnabled());
        EXPECT_TRUE(glIsEnabled(number));
        const struct {
            GLenum name;
            std::vector<float> want;
        } cases[] = {{GL_POSITION, {1000, 2000, 1000, 1}},
                     {GL_AMBIENT, {0.1f, 0.2f, 0.3f, 1}},
                     {GL_DIFFUSE, {0, 0, 0.5f, 1}},
                     {GL_SPECULAR, {0, 0, 0, 1}},
                     {GL_CONSTANT_ATTENUATION, {1}},
                     {GL_LINEAR_ATTENUATION, {0.02f}},
                     {GL_QUADRATIC_ATTENUATION, {0.5f}}};
        for (const auto& c : cases) {
            std::vector<float> got(4, -1);
            glGetLightfv(number, c.name, got.data());
            got.resize(c.want.size());
            EXPECT_EQ(c.want, got) << c.name;
        }
        light.disable();
        EXPECT_FALSE(light.isEnabled());
        EXPECT_FALSE(glIsEnabled(number));
        // Switched on again so that the destructor has something to do; after disable() alone the
        // last check would pass anyway.
        light.enable();
    }
    EXPECT_FALSE(glIsEnabled(number));
}

TEST_F(LightTest, StreamFormOfTheDefaults) {
    ulk::Light light;
    ulk::bbuffer b;
    light.serialize(b);
    // 77 bytes: four vectors (64), three attenuation floats (12) and one byte for the flag.
    const Bytes want = {
        F0, F0, F0, F1,     // position
        F02, F02, F02, F1,  // ambient
        F08, F08, F08, F1,  // diffuse
        F1, F1, F1, F1,     // specular
        F1,                 // constant attenuation
        F0,                 // linear attenuation
        F0,                 // quadratic attenuation
        0x00,               // enabled flag
    };
    EXPECT_EQ(want, bytesOf(b));
}

TEST_F(LightTest, ReadingASetFlagEnablesAClearFlagLeavesTheLightAsItWas) {
    ulk::Light source;
    source.setPosition(ulk::vector4(1, 2, 3, 1));
    source.setDiffuse(ulk::vector4(0.5f, 0.25f, 0.125f, 1));
    source.enable();
    // Two forms of the same light, taken before and after switching it off, so that they differ in
    // the flag.
    ulk::bbuffer on;
    source.serialize(on);
    source.disable();
    ulk::bbuffer off;
    source.serialize(off);

    ulk::Light fresh;
    // A set flag must do more than mark the object: the light is switched on in GL, and the
    // diffuse colour read back below shows that the parameters were loaded too.
    ASSERT_TRUE(fresh.deserialize(on));
    EXPECT_TRUE(fresh.isEnabled());
    EXPECT_TRUE(glIsEnabled(fresh.getLightNumber()));
    std::vector<float> diffuse(4);
    glGetLightfv(fresh.getLightNumber(), GL_DIFFUSE, diffuse.data());
    EXPECT_EQ((std::vector<float>{0.5f, 0.25f, 0.125f, 1}), diffuse);
    ulk::bbuffer again;
    fresh.serialize(again);
    EXPECT_EQ(bytesOf(on), bytesOf(again));

    // Still on after reading a form whose flag is clear.
    ASSERT_TRUE(fresh.deserialize(off));
    EXPECT_TRUE(fresh.isEnabled());
    EXPECT_TRUE(glIsEnabled(fresh.getLightNumber()));

    ulk::Light stillOff;
    // off has already been read to its end by fresh, so its bytes go into a new buffer.
    ulk::bbuffer off2 = bufferOf(bytesOf(off));
    ASSERT_TRUE(stillOff.deserialize(off2));
    EXPECT_FALSE(stillOff.isEnabled());
    EXPECT_FALSE(glIsEnabled(stillOff.getLightNumber()));
    ulk::bbuffer offAgain;
    stillOff.serialize(offAgain);
    EXPECT_EQ(bytesOf(off), bytesOf(offAgain));
}

TEST_F(LightTest, TruncatedFormChangesNothing) {
    ulk::Light source;
    source.setDiffuse(ulk::vector4(0, 0, 1, 1));
    source.enable();
    ulk::bbuffer b;
    source.serialize(b);
    Bytes shortForm = bytesOf(b);
    shortForm.pop_back();  // the enabled flag is missing
    ulk::bbuffer truncated = bufferOf(shortForm);
    ulk::Light light;
    // The shortened form still holds a complete diffuse colour with x = 0, so the 0.8 checked
    // below shows that nothing was taken over before the flag was read.
    EXPECT_FALSE(light.deserialize(truncated));
    EXPECT_FALSE(light.isEnabled());
    EXPECT_EQ(0.8f, light.getDiffuse().x);
}

class FogTest : public ulktest::GLTest {};

TEST_F(FogTest, EnableSetsLinearFogAndTheDestructorSwitchesItOff) {
    {
        ulk::Fog fog;
        fog.setColor(ulk::vector4(0.1f, 0.2f, 0.3f, 1));
        fog.setStart(100);
        fog.setEnd(1500);
        fog.enable();
        EXPECT_TRUE(fog.isEnabled());
        EXPECT_TRUE(glIsEnabled(GL_FOG));
        GLint mode = 0;
        glGetIntegerv(GL_FOG_MODE, &mode);
        EXPECT_EQ(GL_LINEAR, mode);
        EXPECT_EQ((std::vector<float>{100}), getFloats(GL_FOG_START, 1));
        EXPECT_EQ((std::vector<float>{1500}), getFloats(GL_FOG_END, 1));
        EXPECT_EQ((std::vector<float>{0.1f, 0.2f, 0.3f, 1}), getFloats(GL_FOG_COLOR, 4));
        fog.disable();
        EXPECT_FALSE(fog.isEnabled());
        EXPECT_FALSE(glIsEnabled(GL_FOG));
        // As with the light, fog must be on at the end of the scope for the check after it to mean
        // something.
        fog.enable();
    }
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

TEST_F(FogTest, StreamFormOfTheDefaults) {
    ulk::Fog fog;
    ulk::bbuffer b;
    fog.serialize(b);
    // 41 bytes: two vectors (32), start and end (8) and the flag (1). The reserved vector comes
    // first.
    const Bytes want = {
        F0, F0, F0, F1,  // reserved
        F0, F0, F0, F1,  // colour
        F0,              // start
        F100,            // end
        0x00,            // enabled flag
    };
    EXPECT_EQ(want, bytesOf(b));
}

TEST_F(FogTest, ReadingASetFlagEnablesTheFogAndRoundTripKeepsTheBytes) {
    // A stored form with the reserved vector changed: it must survive.
    const Bytes stored = {
        F1, F0, F0, F1,     // reserved
        F02, F02, F08, F1,  // colour
        F60,                // start
        F100,               // end
        0x01,               // enabled flag
    };
    ulk::bbuffer in = bufferOf(stored);
    ulk::Fog fog;
    ASSERT_TRUE(fog.deserialize(in));
    EXPECT_TRUE(fog.isEnabled());
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    // Shows that reading a set flag passed the stored start on to GL, not just to the object.
    EXPECT_EQ((std::vector<float>{60}), getFloats(GL_FOG_START, 1));
    ulk::bbuffer out;
    fog.serialize(out);
    // The stored reserved vector begins with 1 where the default begins with 0, so writing out a
    // constant would fail here.
    EXPECT_EQ(stored, bytesOf(out));

    // 20 bytes hold the reserved vector (16) and the first colour component (4). That component is
    // 0.2, so the 0 expected for x below shows that a partly read colour is dropped.
    Bytes shortForm(stored.begin(), stored.begin() + 20);
    ulk::bbuffer truncated = bufferOf(shortForm);
    ulk::Fog other;
    EXPECT_FALSE(other.deserialize(truncated));
    EXPECT_EQ(100.0f, other.getEnd());
    EXPECT_EQ(1.0f, other.getColor().w);
    EXPECT_EQ(0.0f, other.getColor().x);
}

}  // namespace
