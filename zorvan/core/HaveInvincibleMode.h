#pragma once
#include <GL/glew.h>

#include <string>

#include "ulk/streamio.h"
#include "ulk/vector.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/Object.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

// An enemy that can be made immune: while `invincible` is set every
// DamageMessage is ignored and the body glows pale blue; `flash` lets the
// owner flash it. The glow is eased 5 % of the way to its target every
// update. T is an enemy body: it has the hit-flash layer, the `upgraded`
// flag, drawBody and drawUpgraded.
template <typename T>
class HaveInvincibleMode : public T {
public:
    HaveInvincibleMode() : invincible(true), glowColor(0, 0, 0, 1) {}

    // base, invincible (1 byte), glowColor (4 floats)
    void serialize(ulk::bostream& out) const override {
        T::serialize(out);
        ulk::writeBool(out, invincible);
        ulk::writeVector4(out, glowColor);
    }
    explicit HaveInvincibleMode(ulk::bistream& in) : T(in), invincible(true), glowColor(0, 0, 0, 1) {
        ulk::readBool(in, invincible);
        ulk::readVector4(in, glowColor);
        checkRead(in, "HaveInvincibleMode::HaveInvincibleMode()");
    }

    std::string describe() const override {
        return T::describe() + formatText("  invincible: %s\n", invincible ? "true" : "false");
    }

    void onUpdate(UpdateMessage* message) override {
        T::onUpdate(message);
        updateGlow();
    }
    // Invincible: no damage, no life change, and the controller is not told.
    void onDamage(DamageMessage* message) override {
        if (invincible) return;
        T::onDamage(message);
    }

    // Only the red component decides whether the glow is drawn.
    void draw() override {
        if (glowColor.x > 0.01f) {
            static const GLfloat none[4] = {0, 0, 0, 1};
            const GLfloat glow[4] = {glowColor.x, glowColor.y, glowColor.z, glowColor.w};
            glMaterialfv(GL_FRONT, GL_EMISSION, glow);
            this->T::HitFlashLayer::draw();
            glMaterialfv(GL_FRONT, GL_EMISSION, none);
        } else if (this->upgraded) {
            this->drawUpgraded();
        } else {
            this->drawBody();
        }
    }

    virtual void setGlowColor(const ulk::vector4& c) { glowColor = c; }
    // strong: a hit, which shows only when not invincible; weak: the end of
    // the protection, always shown.
    virtual void flash(bool strong) {
        if (!strong)
            glowColor = ulk::vector4(2, 2, 0, 1);
        else if (!invincible)
            glowColor = ulk::vector4(1.5f, 1.5f, 1.5f, 1);
    }
    // Alpha untouched. Each difference and each step is a float of its own,
    // so every machine rounds alike.
    virtual void updateGlow() {
        ulk::vector4 target(0, 0, 0, 0);
        if (invincible)
            target = ulk::vector4(0.4f, 0.4f, 0.5f, 0);
        else if (this->upgraded)
            target = ulk::vector4(0.7f, 0, 0, 0);
        glowColor.x = ease(glowColor.x, target.x);
        glowColor.y = ease(glowColor.y, target.y);
        glowColor.z = ease(glowColor.z, target.z);
    }

    // Set and cleared by the owning class itself.
    bool invincible;
    ulk::vector4 glowColor;

private:
    static float ease(float value, float target) {
        const float difference = target - value;
        const float step = difference * 0.05f;
        return value + step;
    }
};

}  // namespace zorvan
