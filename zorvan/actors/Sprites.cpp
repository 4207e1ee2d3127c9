/*
 * Animates and draws the short-lived effect sprites. Each default constructor of a concrete sprite
 * adds it to the Drawer of its type, and that Drawer draws its records in one additive batch with
 * one texture. step() moves, scales, fades or advances the sprite and sets dead once its size,
 * alpha or frames run out. release() then has a matching pool to hand the sprite back to, the one
 * its spawn function takes it from. The stream constructors read fields in the order serialize
 * writes them, so both must change together.
 */
#include "zorvan/actors/Sprites.h"

#include "zorvan/core/Globals.h"
#include "zorvan/core/LookRandom.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/TypeName.h"

namespace zorvan {

// The sprites are registered by type name only, while their drawers are registered as objects.
ZORVAN_REGISTER_TYPE_NAME(Flash, "class zorvan::Flash");
ZORVAN_REGISTER_TYPE_NAME(RedRing, "class zorvan::RedRing");
ZORVAN_REGISTER_TYPE_NAME(BlueRing, "class zorvan::BlueRing");
ZORVAN_REGISTER_TYPE_NAME(Explode, "class zorvan::Explode");
ZORVAN_REGISTER_TYPE_NAME(CubeExplode, "class zorvan::CubeExplode");
ZORVAN_REGISTER_TYPE_NAME(BlueParticle, "class zorvan::BlueParticle");
ZORVAN_REGISTER_OBJECT(Flash::Drawer, "class zorvan::Flash::Drawer");
ZORVAN_REGISTER_OBJECT(RedRing::Drawer, "class zorvan::RedRing::Drawer");
ZORVAN_REGISTER_OBJECT(BlueRing::Drawer, "class zorvan::BlueRing::Drawer");
ZORVAN_REGISTER_OBJECT(Explode::Drawer, "class zorvan::Explode::Drawer");
ZORVAN_REGISTER_OBJECT(CubeExplode::Drawer, "class zorvan::CubeExplode::Drawer");
ZORVAN_REGISTER_OBJECT(BlueParticle::Drawer, "class zorvan::BlueParticle::Drawer");

namespace {

// Position + vel + the stage's scroll per frame.
void drift(Particle& p, const ulk::vector4& vel) {
    const ulk::vector4& scroll = getGlobalsVector();
    const ulk::vector4& q = p.getPosition();
    // w is carried over unchanged: vel is built with w = 1, and adding it would raise the
    // position's w on every step.
    p.setPosition(ulk::vector4(q.x + vel.x + scroll.x, q.y + vel.y + scroll.y, q.z + vel.z + scroll.z, q.w));
}

// Cell frame - 1 of a sheet of cols x rows.
void sheetCell(BatchRecord& q, int32_t frame, int cols, int rows) {
    const int32_t n = frame - 1;
    // The extra addition keeps the column within 0 to cols - 1 when n is negative, as it is for
    // frame 0. On a 16 x 8 sheet, frame 18 gives n = 17, so column 1 and row 1: u from 0.0625 to
    // 0.125 and v from 0.125 to 0.25.
    const int32_t c = ((n % cols) + cols) % cols;
    const int32_t r = (n - c) / cols;
    q.uMin = static_cast<float>(c) / cols;
    q.uMax = static_cast<float>(c + 1) / cols;
    q.vMin = static_cast<float>(r) / rows;
    q.vMax = static_cast<float>(r + 1) / rows;
}

void setAlpha(BatchRecord& q, float alpha) {
    q.color[0] = q.color[1] = q.color[2] = 255;
    q.color[3] = alphaByte(alpha);
}

// The quad turns by a random angle in its own plane (its normal is x).
ulk::vector4 randomTurn() {
    const float r = getRandomFloat();
    return ulk::vector4(360.0f * r, 0, 0, 1);
}

}  // namespace

uint8_t alphaByte(float alpha) {
    const float a = alpha < 1.0f ? alpha : 1.0f;
    if (!(a > 0.0f)) return 0;
    return static_cast<uint8_t>(a * 255.0f);
}

// x and y grow with the square of s, z only with s itself. For draws from 0 to 1, s = 4 gives up
// to 8 either way in x and y but 2 in z, so strong bursts spread out flat; below s = 1 the z range
// is the widest.
ulk::vector4 scatterVelocity(float s) {
    const float r1 = getRandomFloat();
    const float r2 = getRandomFloat();
    const float r3 = getRandomFloat();
    return ulk::vector4(s * s * (r1 - 0.5f), s * s * (r2 - 0.5f), s * (r3 - 0.5f), 1);
}

// Flash

Flash::Flash() : size(0) { Drawer::getInstance()->add(this); }

void Flash::serialize(ulk::bostream& out) const {
    Particle::serialize(out);
    ulk::writeValue(out, size);
}
// Does not call Drawer::add itself, unlike the default constructor.
Flash::Flash(ulk::bistream& in) : Particle(in), size(0) {
    ulk::readValue(in, size);
    checkRead(in, "Flash::Flash()");
}

void Flash::release() { TCache<Flash>::getInstance().recycle(this); }

// A flash loses 2 per step, so the size given at spawn also sets its life: size 60 lasts 30 steps.
void Flash::step() {
    size -= 2;
    setScale(ulk::vector4(size, size, size, 1));
    if (size <= 0) dead = true;
}

void Flash::Drawer::drawItems(const std::vector<BatchRecord*>& records) {
    drawAdditiveParticles("flare.png", records);
}

// Rings

RingBase::RingBase() : ringScale(0), growth(0), alpha(0), fade(0) {}

void RingBase::serialize(ulk::bostream& out) const {
    Particle::serialize(out);
    ulk::writeValue(out, ringScale);
    ulk::writeValue(out, growth);
    ulk::writeValue(out, alpha);
    ulk::writeValue(out, fade);
}
RingBase::RingBase(ulk::bistream& in) : Particle(in), ringScale(0), growth(0), alpha(0), fade(0) {
    ulk::readValue(in, ringScale);
    ulk::readValue(in, growth);
    ulk::readValue(in, alpha);
    ulk::readValue(in, fade);
    checkRead(in, "RingBase::RingBase()");
}

// Grows first and tests afterwards, so a ring may start at scale 0 if its growth is positive. The
// scale test also ends a ring whose growth is negative before its alpha runs out.
void RingBase::step() {
    ringScale += growth;
    setScale(ulk::vector4(ringScale, ringScale, ringScale, 1));
    alpha -= fade;
    if (ringScale <= 0 || alpha <= 0) dead = true;
}

void RingBase::writeMatrix(BatchRecord& q) {
    // Alpha may be above 1, and alphaByte caps it, so a ring starting at 1.5 stays at full
    // strength until a third of its fade has passed.
    setAlpha(q, alpha);
    Particle::writeMatrix(q);
}

namespace {
// RingBase leaves all four values at 0, which would end a ring on its first step. These defaults
// give about 150 steps and a final scale near 310 unless the spawner replaces them.
void ringDefaults(RingBase& ring) {
    ring.ringScale = 10;
    ring.growth = 2;
    ring.alpha = 1.5f;
    ring.fade = 0.01f;
}
}  // namespace

RedRing::RedRing() {
    ringDefaults(*this);
    Drawer::getInstance()->add(this);
}
void RedRing::release() { TCache<RedRing>::getInstance().recycle(this); }
void RedRing::Drawer::drawItems(const std::vector<BatchRecord*>& records) {
    drawAdditiveParticles("ring_r.png", records);
}

BlueRing::BlueRing() {
    ringDefaults(*this);
    Drawer::getInstance()->add(this);
}
void BlueRing::release() { TCache<BlueRing>::getInstance().recycle(this); }
void BlueRing::Drawer::drawItems(const std::vector<BatchRecord*>& records) {
    drawAdditiveParticles("ring_b.png", records);
}

// Explode

Explode::Explode() : frame(0), vel(0, 0, 0, 1) {
    setRotate(randomTurn());
    setScale(ulk::vector4(50, 50, 50, 1));
    Drawer::getInstance()->add(this);
}

void Explode::serialize(ulk::bostream& out) const {
    Particle::serialize(out);
    ulk::writeInt32(out, frame);
    ulk::writeVector4(out, vel);
}
Explode::Explode(ulk::bistream& in) : Particle(in), frame(0), vel(0, 0, 0, 1) {
    ulk::readInt32(in, frame);
    ulk::readVector4(in, vel);
    checkRead(in, "Explode::Explode()");
}

void Explode::release() { TCache<Explode>::getInstance().recycle(this); }

void Explode::step() {
    drift(*this, vel);
    frame += 1;
    // Frames 1 to 96 use the first six rows of the 16 x 8 sheet; the step to 97 ends the sprite.
    if (frame > 96) dead = true;
}

void Explode::writeMatrix(BatchRecord& q) {
    sheetCell(q, frame, 16, 8);
    Particle::writeMatrix(q);
}

void Explode::Drawer::drawItems(const std::vector<BatchRecord*>& records) {
    drawAdditiveParticles("explode2.png", records);
}

// CubeExplode

CubeExplode::CubeExplode() : frame(0), vel(0, 0, 0, 1) {
    setRotate(randomTurn());
    setScale(ulk::vector4(35, 35, 35, 1));
    // Scatters itself on construction, so spawnCubeExplode only has to set a position. Explode
    // leaves this to its spawner, which chooses the spread.
    scatter(1.5f);
    Drawer::getInstance()->add(this);
}

void CubeExplode::serialize(ulk::bostream& out) const {
    Particle::serialize(out);
    ulk::writeInt32(out, frame);
    ulk::writeVector4(out, vel);
}
CubeExplode::CubeExplode(ulk::bistream& in) : Particle(in), frame(0), vel(0, 0, 0, 1) {
    ulk::readInt32(in, frame);
    ulk::readVector4(in, vel);
    checkRead(in, "CubeExplode::CubeExplode()");
}

void CubeExplode::release() { TCache<CubeExplode>::getInstance().recycle(this); }

void CubeExplode::step() {
    drift(*this, vel);
    frame += 1;
    // 64 frames are exactly the 8 x 8 cells of the sheet, so this limit and the cell counts in
    // writeMatrix belong together.
    if (frame > 64) dead = true;
}

void CubeExplode::writeMatrix(BatchRecord& q) {
    sheetCell(q, frame, 8, 8);
    Particle::writeMatrix(q);
}

void CubeExplode::Drawer::drawItems(const std::vector<BatchRecord*>& records) {
    drawAdditiveParticles("explode1.png", records);
}

// BlueParticle

BlueParticle::BlueParticle() : frame(0), fade(0.2f), alpha(2.0f), size(7.5f), vel(0, 0, 0, 1) {
    setScale(ulk::vector4(7.5f, 7.5f, 7.5f, 1));
    Drawer::getInstance()->add(this);
}

void BlueParticle::serialize(ulk::bostream& out) const {
    Particle::serialize(out);
    ulk::writeInt32(out, frame);
    ulk::writeValue(out, fade);
    ulk::writeValue(out, alpha);
    ulk::writeValue(out, size);
    ulk::writeVector4(out, vel);
}
BlueParticle::BlueParticle(ulk::bistream& in)
    : Particle(in), frame(0), fade(0.2f), alpha(2.0f), size(7.5f), vel(0, 0, 0, 1) {
    ulk::readInt32(in, frame);
    ulk::readValue(in, fade);
    ulk::readValue(in, alpha);
    ulk::readValue(in, size);
    ulk::readVector4(in, vel);
    checkRead(in, "BlueParticle::BlueParticle()");
}

void BlueParticle::release() { TCache<BlueParticle>::getInstance().recycle(this); }

void BlueParticle::step() {
    frame += 1;
    drift(*this, vel);
    size -= 0.25f;
    setScale(ulk::vector4(size, size, size, 1));
    alpha -= fade;
    // Whichever runs out first ends the particle. With the defaults alpha goes from 2 to 0 in
    // about 10 steps, when size is still about 5; with a fade below about 0.067, size ends it
    // after 30 steps.
    if (alpha <= 0 || size <= 0) dead = true;
}

void BlueParticle::writeMatrix(BatchRecord& q) {
    setAlpha(q, alpha);
    Particle::writeMatrix(q);
}

void BlueParticle::Drawer::drawItems(const std::vector<BatchRecord*>& records) {
    drawAdditiveParticles("burnerb.png", records);
}

}  // namespace zorvan
