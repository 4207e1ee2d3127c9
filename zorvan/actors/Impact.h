#pragma once
#include <cstdint>

#include "ulk/Light.h"
#include "ulk/vector.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/IEffect.h"

namespace zorvan {

// The shock wave of the ship's push: warps the last displayed image in the
// push direction for 60 frames and carries a blue light. Its strength is
// weakened by the impacts already burning (the impact registry).
class DirectionalImpact : public HavePosition<IEffect> {
public:
    typedef HavePosition<IEffect> Base;

    DirectionalImpact(const ulk::vector4& origin, const ulk::vector4& direction);
    // Takes its registry entry with it and puts its light out.
    ~DirectionalImpact() override;

    // base, light, age, two zero words, origin, direction, strength
    void serialize(ulk::bostream& out) const override;
    // The registry entry is rebuilt from strength and age.
    explicit DirectionalImpact(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;
    void draw() override;
    bool isDead() const override { return Base::isDead() || age > 60; }
    float getDrawPriority() const override { return 19.9f; }

    // max(0, 1 - age / 60)
    float getFade() const;

    ulk::Light light;
    uint32_t age;
    ulk::vector4 origin;
    ulk::vector4 direction;
    float strength;
};

// An explosion felt on the whole screen: a sound, a blast that pushes what
// is near, a red ring, a light, and a zoomed tinted copy of the last image,
// all fading over its duration.
class ImpactBase : public HavePosition<IEffect> {
public:
    typedef HavePosition<IEffect> Base;

    explicit ImpactBase(const ulk::vector4& position);
    ~ImpactBase() override;

    // base, light, duration, age, screenPos, origin; intensity is not stored
    void serialize(ulk::bostream& out) const override;
    // A restored impact has intensity 0 (and a registry entry of 0).
    explicit ImpactBase(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;
    void draw() override;
    float getDrawPriority() const override { return 20.0f; }

    virtual void setDuration(int32_t frames) { duration = static_cast<uint32_t>(frames); }
    // Also writes getFade() x intensity into the registry.
    virtual void setIntensity(float value);
    // max(0, 1 - age / duration); 0 while duration is 0.
    virtual float getFade() const;

    ulk::Light light;
    uint32_t duration;
    uint32_t age;
    ulk::vector2 screenPos;  // projected in the last draw
    ulk::vector4 origin;
    float intensity;

protected:
    // The sound on its channel, the blast (radius 0: none) and the ring.
    void burst(const char* sound, int channel, float blastRadius, float blastStrength,
               void (*ring)(const ulk::vector4&));
};

class SmallImpact : public ImpactBase {
public:
    explicit SmallImpact(const ulk::vector4& position);
    explicit SmallImpact(ulk::bistream& in) : ImpactBase(in) {}
};

class MediumImpact : public ImpactBase {
public:
    explicit MediumImpact(const ulk::vector4& position);
    explicit MediumImpact(ulk::bistream& in) : ImpactBase(in) {}
};

class BigImpact : public ImpactBase {
public:
    explicit BigImpact(const ulk::vector4& position);
    explicit BigImpact(ulk::bistream& in) : ImpactBase(in) {}
};

class BossDestroyImpact : public ImpactBase {
public:
    explicit BossDestroyImpact(const ulk::vector4& position);
    explicit BossDestroyImpact(ulk::bistream& in) : ImpactBase(in) {}
};

// Each makes the impact at the position; it registers itself with the Game.
void createSmallImpact(const ulk::vector4& position);
void createMediumImpact(const ulk::vector4& position);
void createBigImpact(const ulk::vector4& position);
void createBossDestroyImpact(const ulk::vector4& position);

}  // namespace zorvan
