/*
 * Runs the fifteen horde scripts as functions of one frame count. Each process(a) first checks
 * whether a has passed the wave's last frame and, if so, calls end() and returns; otherwise it
 * compares a with windows, lists and remainders and spawns what is due on that frame. The scripts
 * keep no progress of their own beyond that count. The stage generator is resumed by its number of
 * draws, so the count and order of draws belong to a script as much as its frame numbers do.
 */
#include "zorvan/rule/HordeWaves.h"

#include <cmath>

#include "ulk/matrix.h"
#include "zorvan/actors/SpawnFactory.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Sound.h"
#include "zorvan/core/StageState.h"
#include "zorvan/rule/HordeRule.h"
#include "zorvan/rule/WavePatterns.h"

namespace zorvan {
namespace rule {
namespace horde {

// Each script is registered under its own qualified class name; a further wave class needs its own
// line here and a name no other class uses.
ZORVAN_REGISTER_OBJECT(Wave1, "class zorvan::rule::horde::Wave1");
ZORVAN_REGISTER_OBJECT(Wave2, "class zorvan::rule::horde::Wave2");
ZORVAN_REGISTER_OBJECT(Wave3, "class zorvan::rule::horde::Wave3");
ZORVAN_REGISTER_OBJECT(Wave4, "class zorvan::rule::horde::Wave4");
ZORVAN_REGISTER_OBJECT(Wave5, "class zorvan::rule::horde::Wave5");
ZORVAN_REGISTER_OBJECT(Wave6, "class zorvan::rule::horde::Wave6");
ZORVAN_REGISTER_OBJECT(Wave7, "class zorvan::rule::horde::Wave7");
ZORVAN_REGISTER_OBJECT(Wave8, "class zorvan::rule::horde::Wave8");
ZORVAN_REGISTER_OBJECT(Wave9, "class zorvan::rule::horde::Wave9");
ZORVAN_REGISTER_OBJECT(Wave10, "class zorvan::rule::horde::Wave10");
ZORVAN_REGISTER_OBJECT(Wave11, "class zorvan::rule::horde::Wave11");
ZORVAN_REGISTER_OBJECT(Wave12, "class zorvan::rule::horde::Wave12");
ZORVAN_REGISTER_OBJECT(Wave13, "class zorvan::rule::horde::Wave13");
ZORVAN_REGISTER_OBJECT(Wave14, "class zorvan::rule::horde::Wave14");
ZORVAN_REGISTER_OBJECT(Wave15, "class zorvan::rule::horde::Wave15");

namespace {

// positions and speeds run in parallel, so both need at least n entries. Fighters spawn in index
// order and share one direction.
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
    // The draws go into named locals because C++ leaves the evaluation order of function arguments
    // open; s1 has to come first. Both are taken before the ground test, so either kind of block
    // uses the same number of draws and later random values do not shift.
    const double s1 = drawStageRandom();
    const double s2 = drawStageRandom();
    const ulk::vector4 p = at(spread * s2, height + 50 * s1);
    if (ground)
        spawnLargeBlockGround(p, rainVelocity());
    else
        spawnLargeBlock(p, rainVelocity());
}

// Rz(degrees) (0, 1, 0).
ulk::vector4 turnedUp(float degrees) {
    // The vector is rotated with w 0, as a direction, and only afterwards gets w 1. Zero degrees
    // gives (0, 1, 0, 1).
    ulk::matrix44 turn;
    turn.rotateZ(degrees);
    ulk::vector4 v = ulk::matrix44::transform(turn, ulk::vector4(0, 1, 0, 0));
    v.w = 1;
    return v;
}

// w is written as 1 instead of being negated, so the result has the same form as that of
// turnedUp().
ulk::vector4 reversed(const ulk::vector4& v) { return ulk::vector4(-v.x, -v.y, -v.z, 1); }

// An egg that enters along e and stops at the station S.
void eggTo(const ulk::vector4& station, const ulk::vector4& e) {
    // The start lies 300 units behind the station only if e has length one. For station (-100,
    // -250) and e = (0.707, 0.707) the egg starts near (-312, -462).
    spawnEggLaser(at(station.x - 300.0 * e.x, station.y - 300.0 * e.y), e);
}

}  // namespace

// ---------------------------------------------------------------- Wave1

Wave1::Wave1() { setPreset(PRESET_NARROW); }

void Wave1::process(int32_t a) {
    // The test is strict, so frame 2500 still runs and can carry the last cross-fire volley,
    // number (2500 - 1700) / 50 = 16.
    if (a > 2500) {
        end();
        return;
    }
    // Entering the late phase from an early start: change to the second
    // track. A match that began in the late phase already plays it.
    if (isLatePhase() && getStartWave() != 15) {
        // This script returns as wave 16, since 16 mod 15 is 1, and start 15 makes that the first
        // wave played. Otherwise frame 0 only begins the fade and the new track follows at frame
        // 200. Returning early skips no fighters, as the first window opens at 70.
        if (a == 0) {
            fadeOutMusic(3000);
            return;
        }
        if (a == 200) playMusic("horde2.ogg");
    }
    if (window(a, 70, 399, 70)) {
        // Being static, the tables are built once, on first use. The middle fighter is slightly
        // faster, so the line bends into a point; the next three volleys keep that shape with
        // four, five and six fighters, higher speeds and shorter gaps.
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
        // Integer division counts the volleys, and each one turns the axis by 10 degrees: a = 1700
        // gives 0 degrees and a = 1850 gives 30.
        turn.rotateZ(10.0f * static_cast<float>((a - 1700) / 50));
        ulk::vector4 d = ulk::matrix44::transform(turn, ulk::vector4(-1, 0, 0, 0));
        ulk::matrix44 quarter;
        quarter.rotateZ(90);
        // p is d turned by a quarter, so point() can place fighters by distance along the flight
        // axis and offset across it. At a = 1700, d is (-1, 0) and point(-700, 0) is (700, 0),
        // from where forward leads back through the centre.
        ulk::vector4 p = ulk::matrix44::transform(quarter, d);
        auto point = [&](float along, float across) {
            return ulk::vector4(along * d.x + across * p.x, along * d.y + across * p.y, 0, 1);
        };
        // d was rotated with w 0; the directions handed to the spawner are rebuilt with w 1.
        const ulk::vector4 forward(d.x, d.y, d.z, 1);
        const ulk::vector4 back(-d.x, -d.y, -d.z, 1);
        spawnFighterStraight(point(-700, 150), forward, 2.5f);
        spawnFighterStraight(point(-700, 0), forward, 2.5f);
        spawnFighterStraight(point(-700, -150), forward, 2.5f);
        // The lanes at 225, 75, -75 and -225 lie midway between and outside the opposing lanes at
        // 150, 0 and -150, so the two groups pass each other 75 apart.
        spawnFighterStraight(point(700, 225), back, 2.5f);
        spawnFighterStraight(point(700, 75), back, 2.5f);
        spawnFighterStraight(point(700, -75), back, 2.5f);
        spawnFighterStraight(point(700, -225), back, 2.5f);
    }
}

// ---------------------------------------------------------------- Wave2

Wave2::Wave2() { setPreset(PRESET_NARROW); }

void Wave2::process(int32_t a) {
    if (a > 2000) {
        end();
        return;
    }
    // Two independent rains overlap: medium blocks on a period of 35 and large ones on 100 with a
    // narrower spread.
    blockRain(a, 35, 280, 500, &rule::mediumBlock);
    blockRain(a, 100, 180, 500, &rule::largeBlock);
    if (window(a, 300, 649, 35)) {
        // k counts the steps since the window opened, so both sides climb together: a = 370 gives
        // k = 2 and y = -240.
        const int32_t k = (a - 300) / 35;
        const double y = 80 * k - 400;
        spawnShellBurstMissile(at(600, y), LEFT);
        spawnShellBurstMissile(at(-650, y), RIGHT);
    }
    if (window(a, 700, 999, 30)) {
        // The right side starts 50 lower than the left, so the shells do not meet head on. The
        // step k = 5, frame 850, sends the gravity kind from y = -50 on the right and y = 0 on the
        // left.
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
        // Here the rows run downwards, from 400 at k = 0 to -320 at k = 9.
        const int32_t k = (a - 1500) / 20;
        const double y = 400 - 80 * k;
        shell(k == 3 || k == 6, at(650, y), LEFT);
        shell(k == 3 || k == 6, at(-650, y), RIGHT);
    }
    if (window(a, 1700, 1820, 20)) {
        // The two launch points start at -360 and 360 and move towards each other. They pass
        // between k = 4, with x at -40 and 40, and k = 5, where the signs have changed.
        const int32_t k = (a - 1700) / 20;
        shell(k == 2, at(80 * k - 360, -650), UP);
        shell(k == 2, at(360 - 80 * k, -650), UP);
    }
}

// ---------------------------------------------------------------- Wave3

Wave3::Wave3() { setPreset(PRESET_NARROW); }

// On the 110-frame row, a = 330 gives 330 / 90 = 3 and a plain block, while a = 440 gives 4 and
// therefore terrain.
void Wave3::process(int32_t a) {
    if (a > 2200) {
        end();
        return;
    }
    blockRain(a, 30, 280, 500, &rule::mediumBlock);
    // The terrain test divides by 90, not by the row's 110.
    if (a % 110 == 0) blockOrGround(200, 500, (a / 90) % 4 == 0);
    if (window(a, 300, 499, 40)) {
        const int32_t k = (a - 300) / 40;
        // The stations form two arms that spread upwards and outwards from (-100, -250) and (100,
        // -250), 100 further out with each k. Each egg flies in diagonally from its own outer
        // side, below its station.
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
        // The same two arms mirrored top to bottom: they open downwards from y = 250 and the eggs
        // come in from above.
        const ulk::vector4 left = unit(-1, -0.7), right = unit(1, -0.7);
        eggTo(at(-100 + 100.0 * k * left.x, 250 + 100.0 * k * left.y), unit(1, -1));
        eggTo(at(100 + 100.0 * k * right.x, 250 + 100.0 * k * right.y), unit(-1, -1));
    }
    if (window(a, 1600, 1820, 20)) {
        // A ring of twelve closing in.
        const ulk::vector4 v = turnedUp(30.0f * static_cast<float>((a - 1600) / 20 + 1));
        // The angle starts at 30 degrees and reaches 360 at a = 1820. Position and flight
        // direction use the same v, so each egg heads from radius 650 to the centre.
        spawnEggLaser(at(650.0 * v.x, 650.0 * v.y), reversed(v));
    }
}

// ---------------------------------------------------------------- Wave4

Wave4::Wave4() { setPreset(PRESET_NARROW); }

void Wave4::process(int32_t a) {
    if (a > 2200) {
        end();
        return;
    }
    blockRain(a, 50, 280, 500, &rule::mediumBlock);
    // Even hundreds bring terrain and odd hundreds a plain block.
    if (a % 100 == 0) blockOrGround(200, 500, (a / 100) % 2 == 0);
    // The two lists interleave, so formations A and B take turns. The gaps start at 200 frames and
    // are down to 120 by the last ones.
    if (listed(a, {200, 600, 920, 1240, 1520, 1760})) zabFormationA();
    if (listed(a, {400, 800, 1080, 1400, 1640, 1880})) zabFormationB();
}

// ---------------------------------------------------------------- Wave5

Wave5::Wave5() { setPreset(PRESET_NARROW); }

void Wave5::process(int32_t a) {
    if (a > 2600) {
        end();
        return;
    }
    blockRain(a, 110, 220, 500, &rule::mediumBlock);
    if (a % 150 == 0) blockOrGround(150, 500, (a / 150) % 2 == 0);
    if (window(a, 180, 2799, 70)) {
        // An arrowhead whose outer ends fly fastest.
        static const float speeds[11] = {5.5f, 4.5f, 3.8f, 3.2f, 2.9f, 2.7f, 2.9f, 3.2f, 3.8f, 4.5f, 5.5f};
        // Row i = 5 sits at y = 0 with the lowest speed, 2.7, and the rows reach from 350 to -350.
        for (int i = 0; i < 11; ++i) spawnFighterStraight(at(600, 350 - 70 * i), LEFT, speeds[i]);
    }
    if (a == 500)
        for (int i = 0; i < 5; ++i) spawnShellBurstMissile(at(-600, 300 - 150 * i), RIGHT);
    if (a == 740)
        for (int i = 0; i < 7; ++i) spawnShellBurstMissile(at(-660, 360 - 120 * i), RIGHT);
    if (window(a, 900, 1020, 20)) {
        // Seven eggs cover half a circle from 0 to 180 degrees around (-150, 0), the first
        // starting at (-150, 600) and the last at (-150, -600).
        const ulk::vector4 v = turnedUp(30.0f * static_cast<float>((a - 900) / 20));
        spawnEggLaser(at(600.0 * v.x - 150, 600.0 * v.y), reversed(v));
    }
    if (window(a, 1400, 1520, 20)) {
        const ulk::vector4 v = turnedUp(30.0f * static_cast<float>((a - 1400) / 20));
        spawnEggLaser(at(630.0 * v.x - 150, 630.0 * v.y), reversed(v));
    }
    if (listed(a, {2040, 2160, 2280})) {
        // The division truncates: 2040, 2160 and 2280 give k = 0, 1 and 2, so the columns stand at
        // x = -200, -260 and -320.
        const int32_t k = (a - 2000) / 120;
        for (int i = 0; i < 13; ++i) spawnZabRush(at(-200 - 60 * k, 360 - 60 * i));
    }
}

// ---------------------------------------------------------------- Wave6

Wave6::Wave6() { setPreset(PRESET_TALL); }

void Wave6::process(int32_t a) {
    if (a > 3000) {
        end();
        return;
    }
    blockRain(a, 40, 350, 600, &rule::mediumBlock);
    // The lower bound keeps frame 0 out, which would also match a % 180 == 0. The first platform
    // comes at 180 from the right, the next at 270 from the left.
    if (a >= 180 && a <= 2800 && (a % 180 == 0 || a % 180 == 90)) {
        // Mine platforms from the right, then mirrored from the left.
        const float side = a % 180 == 0 ? 1.0f : -1.0f;
        minePlatform(side);
    }
}

// ---------------------------------------------------------------- Wave7

Wave7::Wave7() { setPreset(PRESET_TALL); }

void Wave7::process(int32_t a) {
    if (a > 3400) {
        end();
        return;
    }
    blockRain(a, 40, 350, 600, &rule::mediumBlock);
    // Since a must be at least 1, the first launch is at 175 from the left and the right side
    // follows at 350.
    if (a >= 1 && a <= 2800 && (a % 350 == 0 || a % 350 == 175)) {
        const float side = a % 350 == 0 ? 1.0f : -1.0f;
        // Separate statements fix the order of the draws: t1 tilts the flight, t2 sets the height
        // and t3 the last argument. They are taken on launch frames only.
        const float t1 = getStageRandom();
        const float t2 = getStageRandom();
        const float t3 = getStageRandom();
        spawnRushFighterHatches(ulk::vector4(650 * side, 250 * t2 - 50, 0, 1),
                                ulk::vector4(-1.2f * side, 1.2f * 0.4f * t1, 0, 1), 0.6f * t3);
    }
}

// ---------------------------------------------------------------- Wave8

Wave8::Wave8() { setPreset(PRESET_WIDE); }

void Wave8::process(int32_t a) {
    if (a > 3000) {
        end();
        return;
    }
    blockRain(a, 40, 280, 600, &rule::mediumBlock);
    // Carriers enter in mirrored pairs from below; a start further down delays their arrival
    // beyond the spawn frame.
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
        // The middle carrier starts 100 ahead of the outer two, so the three form a wedge.
        spawnLargeCarrierGenFighter(at(0, -900), UP);
        spawnLargeCarrierGenFighter(at(-390, -1000), UP);
    }
}

// ---------------------------------------------------------------- Wave9

Wave9::Wave9() { setPreset(PRESET_WIDE); }

void Wave9::process(int32_t a) {
    if (a > 2100) {
        end();
        return;
    }
    blockRain(a, 40, 280, 600, &rule::mediumBlock);
    // Scanned whole each frame, so entries of one frame spawn in order.
    static const struct {
        // The array bound is written out and has to match the rows. With a larger bound the
        // leftover rows would be zero-filled and would fire at frame 0 from the centre.
        int32_t frame;
        float x, y;
    } heavy[17] = {{100, 360, -700},  {100, -360, -700},  {250, 180, -700},  {250, -180, -700}, {400, 0, -700},
                   {550, 180, -750},  {550, -180, -750},  {700, 360, -750},  {700, -360, -750}, {850, 180, -750},
                   {850, -180, -750}, {1000, 0, -750},    {1250, 360, -700}, {1250, -360, -700},
                   {1250, 180, -750}, {1250, -180, -750}, {1250, 0, -800}};
    for (const auto& h : heavy)
        if (h.frame == a) spawnHeavyFighterStraight(at(h.x, h.y), UP);
}

// ---------------------------------------------------------------- Wave10

Wave10::Wave10() { setPreset(PRESET_WIDE); }

void Wave10::process(int32_t a) {
    if (a > 2600) {
        end();
        return;
    }
    blockRain(a, 30, 340, 600, &rule::mediumBlock);
    if (a % 100 == 0) {
        // Terrain comes at 100, 400 and so on up to 1900. Frame 2200 also leaves remainder 1, but
        // the limit of 2100 turns it into a plain block.
        if ((a / 100) % 3 == 1 && a < 2100) {
            // Here the first draw gives x.
            const float t1 = getStageRandom();
            const float t2 = getStageRandom();
            spawnLargeBlockGround(at(250 * t1, 600 + 50 * t2), rainVelocity());
        } else {
            // In this branch the first draw gives y and the second x, the reverse of the terrain
            // branch. Swapping them would change the positions that a given generator state
            // yields.
            const double s1 = drawStageRandom();
            const double s2 = drawStageRandom();
            spawnLargeBlock(at(280 * s2, 600 + 50 * s1), rainVelocity());
        }
    }
    // P1 from below, P2 from the left, P3 from above, three times; then a
    // last three from below.
    static const struct {
        // dx and dy hold a unit step along one axis. The three passes tighten, with 200, then 150,
        // then 120 frames between entries.
        int32_t frame;
        float x, y, dx, dy;
    } weak[12] = {{100, 280, -800, 0, 1},   {300, -800, -280, 1, 0},  {500, -280, 800, 0, -1},
                  {900, 280, -800, 0, 1},   {1050, -800, -280, 1, 0}, {1200, -280, 800, 0, -1},
                  {1400, 280, -800, 0, 1},  {1520, -800, -280, 1, 0}, {1640, -280, 800, 0, -1},
                  {2000, 300, -1100, 0, 1}, {2000, -300, -1100, 0, 1}, {2050, 0, -1250, 0, 1}};
    for (const auto& w : weak)
        if (w.frame == a) spawnWeakIteratorDefense(at(w.x, w.y), at(w.dx, w.dy));
}

// ---------------------------------------------------------------- Wave11

Wave11::Wave11() { setPreset(PRESET_WIDE); }

void Wave11::process(int32_t a) {
    if (a > 2200) {
        end();
        return;
    }
    blockRain(a, 40, 350, 600, &rule::mediumBlock);
    if (window(a, 0, 2499, 175)) {
        // Mine platforms coming down, alternately right and left of centre.
        const double s1 = drawStageRandom();
        const double s2 = drawStageRandom();
        const double s3 = drawStageRandom();
        const double s4 = drawStageRandom();
        const double b = (a / 175) % 2 == 0 ? 140 : -140;
        spawnMiniMineHatches(at(b + 80 * s4, 650 + 30 * s3), at(1.3 * 0.05 * s2, -1.3),
                             static_cast<float>(0.9 * s1));
    }
    // The inner and outer pairs overlap between 600 and 800 but stay 40 frames out of step: the
    // outer pair is due at 600 and 680, the inner one at 640 and 720.
    if (window(a, 0, 800, 80)) {
        spawnFighterStraight(at(100, -700), UP, 1.25f);
        spawnFighterStraight(at(-100, -700), UP, 1.25f);
    }
    if (window(a, 600, 1400, 80)) {
        spawnFighterStraight(at(200, -700), UP, 1.25f);
        spawnFighterStraight(at(-200, -700), UP, 1.25f);
    }
    if (window(a, 600, 740, 20) || window(a, 860, 1000, 20)) {
        // One formula serves both windows by subtracting the start of the one that is open. k runs
        // from -3 to 4, so y climbs from -390 to 520; a = 860 starts again at -3.
        const int32_t k = (a - (a <= 740 ? 600 : 860)) / 20 - 3;
        spawnShellBurstMissile(at(680, 130 * k), LEFT);
        spawnShellBurstMissile(at(-680, 130 * k), RIGHT);
    }
    if (window(a, 1200, 1410, 30) || window(a, 1500, 1710, 30)) {
        // The same scheme with 30-frame steps: 1410 and 1710 both give 210 / 30 - 3 = 4.
        const int32_t k = (a - (a <= 1410 ? 1200 : 1500)) / 30 - 3;
        spawnEggLaser(at(680, 130 * k), LEFT);
        spawnEggLaser(at(-680, 130 * k), RIGHT);
    }
}

// ---------------------------------------------------------------- Wave12, Wave13

namespace {

// Platforms coming down every 190 frames, u = a / 190, alternately right
// and left; every third (u mod 3 = 1) launches rush fighters.
void descendingPlatforms(int32_t a, float fighterDrift, bool lasers) {
    // The division truncates, so this must be called only on the multiples of 190, as both
    // callers' windows arrange. Side and kind repeat together every six platforms; u = 1 and u = 4
    // are the rush launches, on the left and on the right.
    const int32_t u = a / 190;
    const float b = u % 2 == 0 ? 150.0f : -150.0f;
    // All four draws come before the kind is chosen, so each kind consumes the same number and the
    // lasers flag does not disturb later draws.
    const float t1 = getStageRandom();
    const float t2 = getStageRandom();
    const float t3 = getStageRandom();
    const float t4 = getStageRandom();
    if (u % 3 == 1)
        spawnRushFighterHatches(at(b / 2 + 50 * t2, 690 + 10 * t3), at(1.3f * fighterDrift * t1, -1.3f), 0.6f * t4);
    else if (lasers)
        spawnLaserHatches(at(b + 120 * t2, 690 + 10 * t3), at(1.3f * 0.1f * t1, -1.3f), 0.5f * t4);
    else
        spawnMiniMineHatches(at(b + 120 * t2, 690 + 10 * t3), at(1.3f * 0.05f * t1, -1.3f), 0.9f * t4);
}

}  // namespace

Wave12::Wave12() { setPreset(PRESET_WIDE); }

void Wave12::process(int32_t a) {
    if (a > 2700) {
        end();
        return;
    }
    blockRain(a, 40, 350, 600, &rule::mediumBlock);
    if (window(a, 0, 2499, 190)) descendingPlatforms(a, 0.03f, false);
    if (listed(a, {100, 400, 700, 1000})) {
        // Each later pair starts 50 further down: a = 700 gives (700 - 100) / 300 = 2 and y =
        // -800.
        const double y = -700 - 50 * ((a - 100) / 300);
        spawnHeavyFighterStraight(at(380, y), UP);
        spawnHeavyFighterStraight(at(-380, y), UP);
    }
    if (a == 1500 || a == 1800) {
        const double y = a == 1500 ? -950 : -1250;
        spawnWeakIteratorDefense(at(380, y), UP);
        spawnWeakIteratorDefense(at(-380, y), UP);
    }
}

Wave13::Wave13() { setPreset(PRESET_WIDE); }

void Wave13::process(int32_t a) {
    if (a > 2800) {
        end();
        return;
    }
    blockRain(a, 40, 350, 600, &rule::mediumBlock);
    // Compared with Wave12 the rush platforms may drift further sideways, 0.05 against 0.03, and
    // lasers replace the mines.
    if (window(a, 0, 2399, 190)) descendingPlatforms(a, 0.05f, true);
    if (window(a, 300, 2300, 300))
        for (int i = 0; i < 6; ++i) {
            spawnZabRush(at(390, -360 + 120 * i));
            spawnZabRush(at(-390, -360 + 120 * i));
        }
}

// ---------------------------------------------------------------- Wave14

Wave14::Wave14() { setPreset(PRESET_WIDE); }

void Wave14::process(int32_t a) {
    if (a > 3600) {
        end();
        return;
    }
    blockRain(a, 60, 300, 600, &rule::mediumBlock);
    if (window(a, 0, 2899, 80)) spawnFighterStraight(at(0, -700), UP, 1.25f);
    // Pairs fall due at 100, 450, 800 and so on up to 2550, flying down against the column of
    // single fighters coming up.
    if (a <= 2899 && a % 350 == 100) {
        spawnHeavyFighterStraight(at(120, 700), DOWN);
        spawnHeavyFighterStraight(at(-120, 700), DOWN);
    }
    // The carriers come at 300, 1000, 1700 and 2400. After frame 2899 only the block rain goes on
    // until the wave ends.
    if (a <= 2499 && a % 700 == 300) {
        spawnLargeCarrierGenFighter(at(390, -850), UP);
        spawnLargeCarrierGenFighter(at(-390, -850), UP);
    }
}

// ---------------------------------------------------------------- Wave15

Wave15::Wave15() { setPreset(PRESET_WIDE); }

void Wave15::process(int32_t a) {
    if (a > 2600) {
        end();
        return;
    }
    blockRain(a, 30, 360, 600, &rule::mediumBlock);
    // Every fourth block is terrain, beginning at a = 240, where 240 / 80 = 3.
    if (a % 80 == 0) blockOrGround(300, 600, (a / 80) % 4 == 3);
    if (a >= 600 && a <= 2000 && a % 300 == 0)
        for (int i = 0; i < 6; ++i) {
            spawnZabRush(at(380, -390 + 130 * i));
            spawnZabRush(at(-380, -390 + 130 * i));
        }
    // Halfway between the side columns, at 750, 1050 and so on, a row along the bottom takes their
    // place, with x from 390 down to -260.
    if (a >= 600 && a <= 2000 && a % 300 == 150)
        for (int i = 0; i < 6; ++i) spawnZabRush(at(390 - 130 * i, -380));
    static const struct {
        // Starting further down delays an entry: the pair at y = -900 leads, those at -1150 and
        // -1300 follow. The bound of 10 must match the rows.
        int32_t frame;
        float x, y;
    } rows[10] = {{200, 420, -900},   {200, -420, -900},   {400, 210, -1150}, {400, -210, -1150},
                  {600, 0, -1300},    {1000, 420, -900},   {1000, -420, -900}, {1150, 210, -1150},
                  {1150, -210, -1150}, {1300, 0, -1300}};
    for (const auto& r : rows)
        if (r.frame == a) spawnWeakIteratorDefense(at(r.x, r.y), UP);
    // Aimed at a point T along D, placed 1000 back.
    static const struct {
        int32_t frame;
        float tx, ty, dx, dy;
    } aimed[6] = {{1700, 420, 0, 0, -1},      {1700, -420, 0, 0, -1},    {1790, 300, -150, -0.8f, -1},
                  {1790, -300, -150, 0.8f, -1}, {1880, 180, -300, -1, -0.3f}, {1880, -180, -300, 1, -0.3f}};
    for (const auto& w : aimed) {
        if (w.frame != a) continue;
        // The direction is brought to length one before the start is worked out, so that 1000 is a
        // true distance. For T = (300, -150) and D = (-0.8, -1), d is about (-0.625, -0.781) and
        // the start about (925, 631).
        const ulk::vector4 d = unit(w.dx, w.dy);
        spawnWeakIteratorDefense(at(w.tx - 1000.0 * d.x, w.ty - 1000.0 * d.y), d);
    }
}

}  // namespace horde
}  // namespace rule
}  // namespace zorvan
