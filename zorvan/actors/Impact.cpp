/*
 * Runs and draws the screen-wide effects of explosions and of the ship's push. The impacts share a
 * registry, keyed by object id, that holds how strongly each one burns; the push and three of the
 * four explosions take as strength only what the total leaves free of 1. From then on onUpdate
 * ages the impact, sets its light and refreshes its entry, while draw lays a warped or zoomed copy
 * of the front buffer over the screen. The destructor takes the entry out again. Building an
 * impact from a position needs a current Game to exist; reading one from a stream neither adds it
 * to the Game nor repeats sound, blast and ring.
 */
#include "zorvan/actors/Impact.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "ulk/MatrixSaver.h"
#include "ulk/streamio.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/actors/Spawners.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/IFrameBuffer.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(DirectionalImpact, "class zorvan::DirectionalImpact");
ZORVAN_REGISTER_OBJECT(SmallImpact, "class zorvan::SmallImpact");
ZORVAN_REGISTER_OBJECT(MediumImpact, "class zorvan::MediumImpact");
ZORVAN_REGISTER_OBJECT(BigImpact, "class zorvan::BigImpact");
ZORVAN_REGISTER_OBJECT(BossDestroyImpact, "class zorvan::BossDestroyImpact");

namespace {

// A light that cannot be read marks the whole stream as failed, so the checkRead that ends the
// calling constructor covers it as well.
void readLight(ulk::bistream& in, ulk::Light& light) {
    if (!light.deserialize(in)) in.markFailed();
}

// With "exlight" on the light is switched on; with it off a lit one goes out.
void updateLight(ulk::Light& light) {
    if (getConfig().exlight) {
        if (!light.isEnabled()) light.enable();
    } else if (light.isEnabled()) {
        light.disable();
    }
}

// Null when no game is running or it has no front buffer; both draw methods then leave the screen
// as it is.
IFrameBuffer* frontBuffer() {
    IGame* game = getCurrentGame();
    return game ? game->getFrontBuffer() : nullptr;
}

// Both counts are integers, so they are converted before dividing: 15 of 60 frames gives 0.25, not
// 0. The duration must not be 0; getFade of ImpactBase tests for that first.
float frameRatio(uint32_t age, uint32_t duration) {
    return static_cast<float>(age) / static_cast<float>(duration);
}

}  // namespace

// DirectionalImpact

DirectionalImpact::DirectionalImpact(const ulk::vector4& o, const ulk::vector4& d)
    : age(0), origin(o), direction(d), strength(1) {
    getCurrentGame()->addObject(this);
    light.setPosition(o);
    // The total is read before this impact has its own entry, so it counts the others only. With
    // 0.3 already burning the push gets strength 0.7.
    strength = 1 - getTotalImpactIntensity();
    getImpactRegistry()[static_cast<int32_t>(getId())] = strength;
}

DirectionalImpact::~DirectionalImpact() {
    // Without this the entry would outlive the impact and keep weakening later ones.
    getImpactRegistry().erase(static_cast<int32_t>(getId()));
    if (light.isEnabled()) light.disable();
}

void DirectionalImpact::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    light.serialize(out);
    ulk::writeInt32(out, age);
    // The reading constructor consumes these two words and drops them. Removing them on one side
    // only would shift origin and everything behind it.
    ulk::writeInt32(out, uint32_t(0));
    ulk::writeInt32(out, uint32_t(0));
    ulk::writeVector4(out, origin);
    ulk::writeVector4(out, direction);
    ulk::writeValue(out, strength);
}
DirectionalImpact::DirectionalImpact(ulk::bistream& in)
    : Base(in), age(0), origin(0, 0, 0, 1), direction(0, 0, 0, 0), strength(0) {
    uint32_t zero[2];
    readLight(in, light);
    ulk::readInt32(in, age);
    ulk::readInt32(in, zero[0]);
    ulk::readInt32(in, zero[1]);
    ulk::readVector4(in, origin);
    ulk::readVector4(in, direction);
    ulk::readValue(in, strength);
    checkRead(in, "DirectionalImpact::DirectionalImpact()");
    // The id comes from the base record, so the entry can be made as soon as the fields are in.
    // Strength 0.8 at age 15 has fade 0.75 and is entered as 0.6.
    getImpactRegistry()[static_cast<int32_t>(getId())] = strength * getFade();
}

float DirectionalImpact::getFade() const { return std::max(0.0f, 1.0f - frameRatio(age, 60)); }

void DirectionalImpact::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    // No destroy message is sent here: isDead turns true by itself once age passes 60, on the 61st
    // update.
    age += 1;
    const float f = getFade();
    light.setDiffuse(ulk::vector4(0, 0.1f * f, 0.8f * f, 1));
    if (getConfig().exlight) light.enable();
    getImpactRegistry()[static_cast<int32_t>(getId())] = strength * f;
}

void DirectionalImpact::draw() {
    // Done before the early returns, so the light follows the setting even when blur is off or
    // there is no buffer to copy.
    updateLight(light);
    if (getConfig().noblur) return;
    IFrameBuffer* copy = frontBuffer();
    if (!copy) return;

    ulk::vector2 d(direction.x, -direction.y);  // screen y points down
    d.normalize();
    ulk::vector2 s(0, 0);
    projectToScreen(origin, s);
    const float k = strength * getFade();
    float uMax = 1, vMax = 1;
    // Without non-power-of-two textures the image fills only part of its texture. A 640 x 480
    // image in a 1024 x 512 texture gives uMax 0.625 and vMax 0.9375, which keeps the padding out
    // of the picture.
    if (!getConfig().nonPowerOfTwo && copy->getTextureWidth() > 0 && copy->getTextureHeight() > 0) {
        uMax = static_cast<float>(copy->getWidth()) / static_cast<float>(copy->getTextureWidth());
        vMax = static_cast<float>(copy->getHeight()) / static_cast<float>(copy->getTextureHeight());
    }

    constexpr int kCols = 32, kRows = 24;
    struct Point {
        float x, y, u, v;
        uint8_t a;
    };
    // Each point is written anew on every draw, so nothing carries over from the last frame or
    // from another push.
    static Point grid[kRows][kCols];
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            Point& p = grid[r][c];
            const float x = c * 640.0f / 31.0f;
            const float y = r * 480.0f / 23.0f;
            p.u = c * uMax / 31.0f;
            // Rows run down the screen while v runs up the image, so row 0 gets vMax and the last
            // row 0.
            p.v = vMax - r * vMax / 23.0f;
            ulk::vector2 o(x - s.x, y - s.y);
            const float dist = o.length();
            ulk::vector2 u = o;
            if (dist != 0) u = ulk::vector2(o.x / dist, o.y / dist);
            // The cosine between the push and the way to this point. Points behind or square to
            // the push get 0, and so does the origin itself, where u stays zero.
            const float w = std::max(0.0f, ulk::dot(u, d));
            // The reach shrinks with the angle: 700 straight ahead, 350 at 60 degrees. A point 350
            // straight ahead gets g = 0.5 and is moved by 5 pixels.
            const float g = w > 0 ? std::max(0.0f, 1.0f - dist / (700.0f * w)) : 0.0f;
            ulk::vector2 push(u.x + d.x, u.y + d.y);
            push.normalize();
            p.x = x + 10.0f * g * push.x;
            p.y = y + 10.0f * g * push.y;
            // Opacity is full from g = 1/30 on and drops to 0 only at the rim, so the warped area
            // blends into the untouched screen. The factor k fades the whole picture with age.
            const float alpha = std::min(1.0f, 30.0f * g) * 255.0f * k;
            p.a = static_cast<uint8_t>(std::clamp(std::lround(alpha), 0L, 255L));
        }
    }

    copy->bind();
    glEnable(GL_TEXTURE_2D);
    {
        ulk::ScreenMatrixSaver screen(640, 480);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glBegin(GL_QUADS);
        for (int r = 0; r + 1 < kRows; ++r) {
            for (int c = 0; c + 1 < kCols; ++c) {
                const Point* corners[4] = {&grid[r][c], &grid[r + 1][c], &grid[r + 1][c + 1], &grid[r][c + 1]};
                for (const Point* p : corners) {
                    glColor4ub(255, 255, 255, p->a);
                    glTexCoord2f(p->u, p->v);
                    glVertex2f(p->x, p->y);
                }
            }
        }
        glEnd();
        // The last vertex leaves its alpha in the current colour; resetting it keeps later drawing
        // from inheriting it.
        glColor4f(1, 1, 1, 1);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
    }
    copy->unbind();
    glDisable(GL_TEXTURE_2D);
}

// ImpactBase

ImpactBase::ImpactBase(const ulk::vector4& position)
    : duration(0), age(0), screenPos(0, 0), origin(position), intensity(0) {
    getCurrentGame()->addObject(this);
    light.setPosition(position);
}

ImpactBase::~ImpactBase() {
    getImpactRegistry().erase(static_cast<int32_t>(getId()));
    if (light.isEnabled()) light.disable();
}

void ImpactBase::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    light.serialize(out);
    ulk::writeInt32(out, duration);
    ulk::writeInt32(out, age);
    ulk::writeVector2(out, screenPos);
    ulk::writeVector4(out, origin);
}
ImpactBase::ImpactBase(ulk::bistream& in) : Base(in), duration(0), age(0), screenPos(0, 0), origin(0, 0, 0, 1), intensity(0) {
    readLight(in, light);
    ulk::readInt32(in, duration);
    ulk::readInt32(in, age);
    ulk::readVector2(in, screenPos);
    ulk::readVector4(in, origin);
    checkRead(in, "ImpactBase::ImpactBase()");
    getImpactRegistry()[static_cast<int32_t>(getId())] = 0;
}

void ImpactBase::setIntensity(float value) {
    intensity = value;
    getImpactRegistry()[static_cast<int32_t>(getId())] = getFade() * intensity;
}

float ImpactBase::getFade() const {
    // Besides avoiding a division by zero, this makes an impact whose duration is not set yet
    // count as burnt out.
    if (duration == 0) return 0;
    return std::max(0.0f, 1.0f - frameRatio(age, duration));
}

void ImpactBase::burst(const char* sound, int channel, float blastRadius, float blastStrength,
                       void (*ring)(const ulk::vector4&)) {
    // Without a resource object only the sound is left out; blast and ring still happen.
    if (IResource* resource = getActorResource()) resource->getSound(sound)->play(channel, 0);
    if (blastRadius > 0) applyBlast(*getThreadSpecificMethod(), origin, blastRadius, blastStrength);
    ring(origin);
}

void ImpactBase::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    // Taken before age advances, so the first update enters the full intensity. The light below
    // uses the fade after the step and is one frame ahead of the registry.
    const float v = getFade() * intensity;
    age += 1;
    const float e = getMaxImpactIntensity() * getFade();
    light.setDiffuse(ulk::vector4(e, 0.1f * e, -0.1f * e, 1));
    if (getConfig().exlight) light.enable();
    getImpactRegistry()[static_cast<int32_t>(getId())] = v;
    // The fade has already reached 0 when age equals duration; the message goes out one update
    // later, on the 61st for a duration of 60.
    if (age > duration) getThreadSpecificMethod()->sendDestroyMessage(nullptr, this, 0);
}

void ImpactBase::draw() {
    updateLight(light);
    if (getConfig().noblur) return;
    IFrameBuffer* copy = frontBuffer();
    if (!copy) return;
    projectToScreen(origin, screenPos);
    const float sx = screenPos.x, sy = screenPos.y;
    // The copy is enlarged by 10 pixels in each direction, split so that the impact's own screen
    // point stays put. An impact at (320, 240) stretches the quad from (-5, -5) to (645, 485).
    const float ox = 10 * sx / 640, oy = 10 * sy / 480;
    const float a = getFade() * intensity;
    copy->bind();
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 0.92f, 0.86f, a);
    float X = 640, Y0 = 0;
    // With a padded texture the quad grows until the padding lies off screen, to the right and
    // above. For 640 x 480 in 1024 x 512, X becomes 1024 and Y0 becomes -32.
    if (!getConfig().nonPowerOfTwo && copy->getWidth() > 0 && copy->getHeight() > 0) {
        X = 640.0f * copy->getTextureWidth() / copy->getWidth();
        Y0 = -480.0f * (copy->getTextureHeight() - copy->getHeight()) / copy->getHeight();
    }
    drawScreenQuad(ulk::vector2(0, 0), ulk::vector2(1, 1), ulk::vector2(-ox, Y0 - oy),
                   ulk::vector2(X + 10 * (640 - sx) / 640, 480 + 10 * (480 - sy) / 480));
    glColor4f(1, 1, 1, 1);
    copy->unbind();
    glDisable(GL_TEXTURE_2D);
}

// The four kinds: the intensity first (its registry entry is 0 until the
// first update, as the duration is still 0), then the duration, sound,
// blast and ring.

SmallImpact::SmallImpact(const ulk::vector4& position) : ImpactBase(position) {
    setIntensity((1 - getTotalImpactIntensity()) * 0.9f);
    setDuration(60);
    burst("explosion3.wav", 2, 200, 1, spawnSmallRedRing);
}

MediumImpact::MediumImpact(const ulk::vector4& position) : ImpactBase(position) {
    setIntensity(1 - getTotalImpactIntensity());
    setDuration(100);
    burst("explosion4.wav", 2, 250, 2, spawnMediumRedRing);
}

BigImpact::BigImpact(const ulk::vector4& position) : ImpactBase(position) {
    setIntensity(1 - getTotalImpactIntensity());
    setDuration(180);
    burst("explosion5.wav", 3, 350, 3, spawnMediumRedRing);
}

BossDestroyImpact::BossDestroyImpact(const ulk::vector4& position) : ImpactBase(position) {
    // Fixed, whatever else is burning. The zero radius below makes burst skip the blast.
    setIntensity(0.99f);
    setDuration(360);
    burst("explosion6.wav", 4, 0, 0, spawnBigRedRing);
}

void createSmallImpact(const ulk::vector4& position) { new SmallImpact(position); }
void createMediumImpact(const ulk::vector4& position) { new MediumImpact(position); }
void createBigImpact(const ulk::vector4& position) { new BigImpact(position); }
void createBossDestroyImpact(const ulk::vector4& position) { new BossDestroyImpact(position); }

}  // namespace zorvan
