#include "zorvan/rule/HordeWaves.h"

#include <cmath>
#include <initializer_list>

#include "ulk/matrix.h"
#include "zorvan/actors/SpawnFactory.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Sound.h"
#include "zorvan/core/StageState.h"
#include "zorvan/rule/HordeRule.h"

namespace zorvan {
namespace rule {
namespace horde {

ZORVAN_REGISTER_OBJECT(Wave1, "class zorvan::rule::horde::Wave1");
ZORVAN_REGISTER_OBJECT(Wave2, "class zorvan::rule::horde::Wave2");
ZORVAN_REGISTER_OBJECT(Wave3, "class zorvan::rule::horde::Wave3");
ZORVAN_REGISTER_OBJECT(Wave4, "class zorvan::rule::horde::Wave4");
ZORVAN_REGISTER_OBJECT(Wave5, "class zorvan::rule::horde::Wave5");
ZORVAN_REGISTER_OBJECT(Wave6, "class zorvan::rule::horde::Wave6");
ZORVAN_REGISTER_OBJECT(Wave7, "class zorvan::rule::horde::Wave7");
ZORVAN_REGISTER_OBJECT(Wave8, "class zorvan::rule::horde::Wave8");

namespace {

template <typename W>
IWave* make() {
    return new W();
}

// The rule picks scripts by wave mod 15.
struct Makers {
    Makers() {
        setWaveMaker(1, &make<Wave1>);
        setWaveMaker(2, &make<Wave2>);
        setWaveMaker(3, &make<Wave3>);
        setWaveMaker(4, &make<Wave4>);
        setWaveMaker(5, &make<Wave5>);
        setWaveMaker(6, &make<Wave6>);
        setWaveMaker(7, &make<Wave7>);
        setWaveMaker(8, &make<Wave8>);
    }
} makers;

enum Preset { NARROW, TALL, WIDE };

// The camera's rectangle and the box that holds the ships.
void setPreset(Preset preset) {
    static const float area[3][2] = {{50, 100}, {50, 170}, {100, 170}};
    static const float box[3][3] = {{432, 387, 100}, {432, 456, 100}, {483, 456, 100}};
    if (IGame* game = getCurrentGame())
        game->setPlayerArea(ulk::vector2(area[preset][0], area[preset][1]),
                            ulk::vector2(-area[preset][0], -area[preset][1]));
    setGlobalsBox2(ulk::Box(ulk::vector4(box[preset][0], box[preset][1], box[preset][2], 1)));
}

ulk::vector4 at(double x, double y) { return ulk::vector4(static_cast<float>(x), static_cast<float>(y), 0, 1); }

// Frames F..L that are multiples of P.
bool window(int32_t a, int32_t first, int32_t last, int32_t period) {
    return a >= first && a <= last && a % period == 0;
}

// 2.5 x the drift of this moment.
ulk::vector4 rainVelocity() {
    const ulk::vector4& d = getDriftVelocity();
    return ulk::vector4(d.x * 2.5f, d.y * 2.5f, d.z * 2.5f, 1);
}

typedef void (*BlockMaker)(const ulk::vector4& position, const ulk::vector4& velocity);
void mediumBlock(const ulk::vector4& p, const ulk::vector4& v) { spawnMediumBlock(p, v); }
void largeBlock(const ulk::vector4& p, const ulk::vector4& v) { spawnLargeBlock(p, v); }

// Every P frames (frame 0 too): s1, then s2; the block at (X s2, Y + 50 s1).
void blockRain(int32_t a, int32_t period, double spread, double height, BlockMaker maker) {
    if (a % period != 0) return;
    const double s1 = drawStageRandom();
    const double s2 = drawStageRandom();
    maker(at(spread * s2, height + 50 * s1), rainVelocity());
}

void fighters(const ulk::vector4* positions, const float* speeds, int n, const ulk::vector4& direction) {
    for (int i = 0; i < n; ++i) spawnFighterStraight(positions[i], direction, speeds[i]);
}

void shell(bool gravity, const ulk::vector4& position, const ulk::vector4& direction) {
    if (gravity)
        spawnShellGravityMissile(position, direction);
    else
        spawnShellBurstMissile(position, direction);
}

// s1, s2; at (X s2, Y + 50 s1) with the rain's velocity: terrain or a
// plain large block.
void blockOrGround(double spread, double height, bool ground) {
    const double s1 = drawStageRandom();
    const double s2 = drawStageRandom();
    const ulk::vector4 p = at(spread * s2, height + 50 * s1);
    if (ground)
        spawnLargeBlockGround(p, rainVelocity());
    else
        spawnLargeBlock(p, rainVelocity());
}

// (x, y, 0) scaled to unit length, w = 1.
ulk::vector4 unit(double x, double y) {
    const double n = std::sqrt(x * x + y * y);
    return at(x / n, y / n);
}

// Rz(degrees) (0, 1, 0).
ulk::vector4 turnedUp(float degrees) {
    ulk::matrix44 turn;
    turn.rotateZ(degrees);
    ulk::vector4 v = ulk::matrix44::transform(turn, ulk::vector4(0, 1, 0, 0));
    v.w = 1;
    return v;
}

ulk::vector4 reversed(const ulk::vector4& v) { return ulk::vector4(-v.x, -v.y, -v.z, 1); }

// An egg that enters along e and stops at the station S.
void eggTo(const ulk::vector4& station, const ulk::vector4& e) {
    spawnEggLaser(at(station.x - 300.0 * e.x, station.y - 300.0 * e.y), e);
}

// Four rows of three growing outward.
void zabFormationA() {
    static const float base[4][2] = {{120, 280}, {120, -280}, {-120, 280}, {-120, -280}};
    for (const auto& b : base)
        for (int j = 0; j < 3; ++j) spawnZabRush(at(b[0] + 100.0 * j * (b[0] > 0 ? 1 : -1), b[1]));
}

// Two columns of six.
void zabFormationB() {
    static const float base[2][2] = {{-370, 300}, {370, 300}};
    for (const auto& b : base)
        for (int j = 0; j < 6; ++j) spawnZabRush(at(b[0], b[1] - 120.0 * j));
}

bool listed(int32_t a, std::initializer_list<int32_t> frames) {
    for (int32_t f : frames)
        if (f == a) return true;
    return false;
}

const ulk::vector4 LEFT(-1, 0, 0, 1), RIGHT(1, 0, 0, 1), UP(0, 1, 0, 1), DOWN(0, -1, 0, 1);

}  // namespace

// ---------------------------------------------------------------- Wave1

Wave1::Wave1() { setPreset(NARROW); }

void Wave1::process(int32_t a) {
    if (a > 2500) {
        end();
        return;
    }
    // Entering the late phase from an early start: change to the second
    // track. A match that began in the late phase already plays it.
    if (isLatePhase() && getStartWave() != 15) {
        if (a == 0) {
            fadeOutMusic(3000);
            return;
        }
        if (a == 200) playMusic("horde2.ogg");
    }
    if (window(a, 70, 399, 70)) {
        static const ulk::vector4 p[] = {at(700, 100), at(700, 0), at(700, -100)};
        static const float s[] = {1.5f, 1.6f, 1.5f};
        fighters(p, s, 3, LEFT);
    }
    if (window(a, 401, 799, 65)) {
        static const ulk::vector4 p[] = {at(150, 700), at(50, 700), at(-50, 700), at(-150, 700)};
        static const float s[] = {1.7f, 1.8f, 1.8f, 1.7f};
        fighters(p, s, 4, DOWN);
    }
    if (window(a, 801, 1199, 60)) {
        static const ulk::vector4 p[] = {at(-700, 200), at(-700, 100), at(-700, 0), at(-700, -100), at(-700, -200)};
        static const float s[] = {1.9f, 2.0f, 2.1f, 2.0f, 1.9f};
        fighters(p, s, 5, RIGHT);
    }
    if (window(a, 1201, 1599, 55)) {
        static const ulk::vector4 p[] = {at(250, -700), at(150, -700), at(50, -700),
                                         at(-50, -700), at(-150, -700), at(-250, -700)};
        static const float s[] = {2.1f, 2.2f, 2.3f, 2.3f, 2.2f, 2.1f};
        fighters(p, s, 6, UP);
    }
    if (window(a, 1700, 2500, 50)) {
        // A turning cross-fire: three one way, four the other.
        ulk::matrix44 turn;
        turn.rotateZ(10.0f * static_cast<float>((a - 1700) / 50));
        ulk::vector4 d = ulk::matrix44::transform(turn, ulk::vector4(-1, 0, 0, 0));
        ulk::matrix44 quarter;
        quarter.rotateZ(90);
        ulk::vector4 p = ulk::matrix44::transform(quarter, d);
        auto point = [&](float along, float across) {
            return ulk::vector4(along * d.x + across * p.x, along * d.y + across * p.y, 0, 1);
        };
        const ulk::vector4 forward(d.x, d.y, d.z, 1);
        const ulk::vector4 back(-d.x, -d.y, -d.z, 1);
        spawnFighterStraight(point(-700, 150), forward, 2.5f);
        spawnFighterStraight(point(-700, 0), forward, 2.5f);
        spawnFighterStraight(point(-700, -150), forward, 2.5f);
        spawnFighterStraight(point(700, 225), back, 2.5f);
        spawnFighterStraight(point(700, 75), back, 2.5f);
        spawnFighterStraight(point(700, -75), back, 2.5f);
        spawnFighterStraight(point(700, -225), back, 2.5f);
    }
}

// ---------------------------------------------------------------- Wave2

Wave2::Wave2() { setPreset(NARROW); }

void Wave2::process(int32_t a) {
    if (a > 2000) {
        end();
        return;
    }
    blockRain(a, 35, 280, 500, &mediumBlock);
    blockRain(a, 100, 180, 500, &largeBlock);
    if (window(a, 300, 649, 35)) {
        const int32_t k = (a - 300) / 35;
        const double y = 80 * k - 400;
        spawnShellBurstMissile(at(600, y), LEFT);
        spawnShellBurstMissile(at(-650, y), RIGHT);
    }
    if (window(a, 700, 999, 30)) {
        const int32_t k = (a - 700) / 30;
        shell(k == 5, at(610, 80 * k - 450), LEFT);
        shell(k == 5, at(-610, 80 * k - 400), RIGHT);
    }
    if (window(a, 1050, 1299, 25)) {
        const int32_t k = (a - 1050) / 25;
        const double y = 80 * k - 400;
        shell(k == 3 || k == 6, at(570, y), LEFT);
        shell(k == 3 || k == 6, at(-570, y), RIGHT);
    }
    if (window(a, 1500, 1699, 20)) {
        const int32_t k = (a - 1500) / 20;
        const double y = 400 - 80 * k;
        shell(k == 3 || k == 6, at(650, y), LEFT);
        shell(k == 3 || k == 6, at(-650, y), RIGHT);
    }
    if (window(a, 1700, 1820, 20)) {
        const int32_t k = (a - 1700) / 20;
        shell(k == 2, at(80 * k - 360, -650), UP);
        shell(k == 2, at(360 - 80 * k, -650), UP);
    }
}

// ---------------------------------------------------------------- Wave3

Wave3::Wave3() { setPreset(NARROW); }

void Wave3::process(int32_t a) {
    if (a > 2200) {
        end();
        return;
    }
    blockRain(a, 30, 280, 500, &mediumBlock);
    // The terrain test divides by 90, not by the row's 110.
    if (a % 110 == 0) blockOrGround(200, 500, (a / 90) % 4 == 0);
    if (window(a, 300, 499, 40)) {
        const int32_t k = (a - 300) / 40;
        const ulk::vector4 left = unit(-1, 0.7), right = unit(1, 0.7);
        eggTo(at(-100 + 100.0 * k * left.x, -250 + 100.0 * k * left.y), unit(1, 1));
        eggTo(at(100 + 100.0 * k * right.x, -250 + 100.0 * k * right.y), unit(-1, 1));
    }
    if (window(a, 700, 999, 40)) {
        const int32_t k = (a - 700) / 40;
        spawnEggLaser(at(-630, 300 - 100 * k), RIGHT);
        spawnEggLaser(at(630, 300 - 100 * k), LEFT);
    }
    if (window(a, 1200, 1399, 40)) {
        const int32_t k = (a - 1200) / 40;
        const ulk::vector4 left = unit(-1, -0.7), right = unit(1, -0.7);
        eggTo(at(-100 + 100.0 * k * left.x, 250 + 100.0 * k * left.y), unit(1, -1));
        eggTo(at(100 + 100.0 * k * right.x, 250 + 100.0 * k * right.y), unit(-1, -1));
    }
    if (window(a, 1600, 1820, 20)) {
        // A ring of twelve closing in.
        const ulk::vector4 v = turnedUp(30.0f * static_cast<float>((a - 1600) / 20 + 1));
        spawnEggLaser(at(650.0 * v.x, 650.0 * v.y), reversed(v));
    }
}

// ---------------------------------------------------------------- Wave4

Wave4::Wave4() { setPreset(NARROW); }

void Wave4::process(int32_t a) {
    if (a > 2200) {
        end();
        return;
    }
    blockRain(a, 50, 280, 500, &mediumBlock);
    if (a % 100 == 0) blockOrGround(200, 500, (a / 100) % 2 == 0);
    if (listed(a, {200, 600, 920, 1240, 1520, 1760})) zabFormationA();
    if (listed(a, {400, 800, 1080, 1400, 1640, 1880})) zabFormationB();
}

// ---------------------------------------------------------------- Wave5

Wave5::Wave5() { setPreset(NARROW); }

void Wave5::process(int32_t a) {
    if (a > 2600) {
        end();
        return;
    }
    blockRain(a, 110, 220, 500, &mediumBlock);
    if (a % 150 == 0) blockOrGround(150, 500, (a / 150) % 2 == 0);
    if (window(a, 180, 2799, 70)) {
        // An arrowhead whose outer ends fly fastest.
        static const float speeds[11] = {5.5f, 4.5f, 3.8f, 3.2f, 2.9f, 2.7f, 2.9f, 3.2f, 3.8f, 4.5f, 5.5f};
        for (int i = 0; i < 11; ++i) spawnFighterStraight(at(600, 350 - 70 * i), LEFT, speeds[i]);
    }
    if (a == 500)
        for (int i = 0; i < 5; ++i) spawnShellBurstMissile(at(-600, 300 - 150 * i), RIGHT);
    if (a == 740)
        for (int i = 0; i < 7; ++i) spawnShellBurstMissile(at(-660, 360 - 120 * i), RIGHT);
    if (window(a, 900, 1020, 20)) {
        const ulk::vector4 v = turnedUp(30.0f * static_cast<float>((a - 900) / 20));
        spawnEggLaser(at(600.0 * v.x - 150, 600.0 * v.y), reversed(v));
    }
    if (window(a, 1400, 1520, 20)) {
        const ulk::vector4 v = turnedUp(30.0f * static_cast<float>((a - 1400) / 20));
        spawnEggLaser(at(630.0 * v.x - 150, 630.0 * v.y), reversed(v));
    }
    if (listed(a, {2040, 2160, 2280})) {
        const int32_t k = (a - 2000) / 120;
        for (int i = 0; i < 13; ++i) spawnZabRush(at(-200 - 60 * k, 360 - 60 * i));
    }
}

// ---------------------------------------------------------------- Wave6

Wave6::Wave6() { setPreset(TALL); }

void Wave6::process(int32_t a) {
    if (a > 3000) {
        end();
        return;
    }
    blockRain(a, 40, 350, 600, &mediumBlock);
    if (a >= 180 && a <= 2800 && (a % 180 == 0 || a % 180 == 90)) {
        // Mine platforms from the right, then mirrored from the left.
        const float side = a % 180 == 0 ? 1.0f : -1.0f;
        const float t1 = getStageRandom();
        const float t2 = getStageRandom();
        const float t3 = getStageRandom();
        spawnMiniMineHatches(ulk::vector4(650 * side, 280 * t2 - 50, 0, 1),
                             ulk::vector4(-1.3f * side, 1.3f * 0.4f * t1, 0, 1), 0.9f * t3);
    }
}

// ---------------------------------------------------------------- Wave7

Wave7::Wave7() { setPreset(TALL); }

void Wave7::process(int32_t a) {
    if (a > 3400) {
        end();
        return;
    }
    blockRain(a, 40, 350, 600, &mediumBlock);
    if (a >= 1 && a <= 2800 && (a % 350 == 0 || a % 350 == 175)) {
        const float side = a % 350 == 0 ? 1.0f : -1.0f;
        const float t1 = getStageRandom();
        const float t2 = getStageRandom();
        const float t3 = getStageRandom();
        spawnRushFighterHatches(ulk::vector4(650 * side, 250 * t2 - 50, 0, 1),
                                ulk::vector4(-1.2f * side, 1.2f * 0.4f * t1, 0, 1), 0.6f * t3);
    }
}

// ---------------------------------------------------------------- Wave8

Wave8::Wave8() { setPreset(WIDE); }

void Wave8::process(int32_t a) {
    if (a > 3000) {
        end();
        return;
    }
    blockRain(a, 40, 280, 600, &mediumBlock);
    if (a == 200) {
        spawnLargeCarrierGenFighter(at(390, -700), UP);
        spawnLargeCarrierGenFighter(at(-390, -700), UP);
    }
    if (a == 450) {
        spawnLargeCarrierGenFighter(at(170, -900), UP);
        spawnLargeCarrierGenFighter(at(-170, -900), UP);
    }
    if (a == 1200) {
        spawnLargeCarrierGenFighter(at(350, -800), UP);
        spawnLargeCarrierGenFighter(at(-350, -800), UP);
    }
    if (a == 1800) {
        spawnLargeCarrierGenFighter(at(390, -1000), UP);
        spawnLargeCarrierGenFighter(at(0, -900), UP);
        spawnLargeCarrierGenFighter(at(-390, -1000), UP);
    }
}

}  // namespace horde
}  // namespace rule
}  // namespace zorvan
