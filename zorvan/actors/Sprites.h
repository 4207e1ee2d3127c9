#pragma once
#include "ulk/vector.h"
#include "zorvan/actors/Particle.h"
#include "zorvan/actors/ParticleSet.h"

namespace zorvan {

// The sprite particles of explosions and glows. Each default constructor
// appends the particle to its kind's set (made on first use); the stream
// constructors do not (the set's own record carries its lists).

// A flare that shrinks by 2 per frame.
class Flash : public Particle {
public:
    class Drawer;

    Flash();
    // Particle part, size (4 bytes)
    void serialize(ulk::bostream& out) const override;
    explicit Flash(ulk::bistream& in);

    void release() override;
    void step() override;

    float size;
};

class Flash::Drawer : public ParticleSet<Flash> {
public:
    Drawer() {}
    explicit Drawer(ulk::bistream& in) : ParticleSet<Flash>(in) {}
    float getDrawPriority() const override { return 5.0f; }
    void drawItems(const std::vector<BatchRecord*>& records) override;
};

// A ring that grows by growth and fades by fade per frame.
class RingBase : public Particle {
public:
    RingBase();
    // Particle part, scale, growth, alpha, fade (4 bytes each)
    void serialize(ulk::bostream& out) const override;
    explicit RingBase(ulk::bistream& in);

    void step() override;
    void writeMatrix(BatchRecord& q) override;

    float ringScale;  // the ring's size; the transform's scale is its vector form
    float growth;
    float alpha;
    float fade;
};

class RedRing : public RingBase {
public:
    class Drawer;
    RedRing();
    explicit RedRing(ulk::bistream& in) : RingBase(in) {}
    void release() override;
};

class RedRing::Drawer : public ParticleSet<RedRing> {
public:
    Drawer() {}
    explicit Drawer(ulk::bistream& in) : ParticleSet<RedRing>(in) {}
    float getDrawPriority() const override { return 5.0f; }
    void drawItems(const std::vector<BatchRecord*>& records) override;
};

class BlueRing : public RingBase {
public:
    class Drawer;
    BlueRing();
    explicit BlueRing(ulk::bistream& in) : RingBase(in) {}
    void release() override;
};

class BlueRing::Drawer : public ParticleSet<BlueRing> {
public:
    Drawer() {}
    explicit Drawer(ulk::bistream& in) : ParticleSet<BlueRing>(in) {}
    float getDrawPriority() const override { return 5.0f; }
    void drawItems(const std::vector<BatchRecord*>& records) override;
};

// vel = (s² (r1 − 0.5), s² (r2 − 0.5), s (r3 − 0.5), 1), looks-only draws.
ulk::vector4 scatterVelocity(float s);

// An explosion frame sheet of 16 x 8 cells, 96 frames shown, drifting.
class Explode : public Particle {
public:
    class Drawer;

    Explode();
    // Particle part, frame (4), vel (4 floats)
    void serialize(ulk::bostream& out) const override;
    explicit Explode(ulk::bistream& in);

    void release() override;
    void step() override;
    void writeMatrix(BatchRecord& q) override;
    void scatter(float s) { vel = scatterVelocity(s); }

    int32_t frame;
    ulk::vector4 vel;
};

class Explode::Drawer : public ParticleSet<Explode> {
public:
    Drawer() {}
    explicit Drawer(ulk::bistream& in) : ParticleSet<Explode>(in) {}
    float getDrawPriority() const override { return 5.0f; }
    void drawItems(const std::vector<BatchRecord*>& records) override;
};

// The debris burst: a sheet of 8 x 8 cells, 64 frames, drifting.
class CubeExplode : public Particle {
public:
    class Drawer;

    CubeExplode();
    // Particle part, frame (4), vel (4 floats)
    void serialize(ulk::bostream& out) const override;
    explicit CubeExplode(ulk::bistream& in);

    void release() override;
    void step() override;
    void writeMatrix(BatchRecord& q) override;
    void scatter(float s) { vel = scatterVelocity(s); }

    int32_t frame;
    ulk::vector4 vel;
};

class CubeExplode::Drawer : public ParticleSet<CubeExplode> {
public:
    Drawer() {}
    explicit Drawer(ulk::bistream& in) : ParticleSet<CubeExplode>(in) {}
    float getDrawPriority() const override { return 5.0f; }
    void drawItems(const std::vector<BatchRecord*>& records) override;
};

// A burner spark: shrinks, fades and drifts.
class BlueParticle : public Particle {
public:
    class Drawer;

    BlueParticle();
    // Particle part, frame, fade, alpha, size (4 bytes each), vel (4 floats)
    void serialize(ulk::bostream& out) const override;
    explicit BlueParticle(ulk::bistream& in);

    void release() override;
    void step() override;
    void writeMatrix(BatchRecord& q) override;

    int32_t frame;
    float fade;
    float alpha;
    float size;
    ulk::vector4 vel;
};

class BlueParticle::Drawer : public ParticleSet<BlueParticle> {
public:
    Drawer() {}
    explicit Drawer(ulk::bistream& in) : ParticleSet<BlueParticle>(in) {}
    float getDrawPriority() const override { return 5.0f; }
    void drawItems(const std::vector<BatchRecord*>& records) override;
};

// Alpha byte of a fading sprite: min(alpha, 1) x 255, truncated; never
// below 0.
uint8_t alphaByte(float alpha);

}  // namespace zorvan
