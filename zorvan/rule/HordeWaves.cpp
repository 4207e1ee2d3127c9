#include "zorvan/rule/HordeWaves.h"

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

}  // namespace horde
}  // namespace rule
}  // namespace zorvan
