#pragma once
// What the stage scripts of every mode share: play-area presets, frame
// windows, the block rain and the Zab formations. Every draw here comes from
// the shared stage generator, one statement each, in the order written.
#include <cstdint>
#include <initializer_list>

#include "ulk/vector.h"

namespace zorvan {

class MediumBlock;

namespace rule {

enum Preset { PRESET_NARROW, PRESET_TALL, PRESET_WIDE };

// The camera's rectangle and the box that holds the ships.
void setPreset(Preset preset);

// (x, y, 0, 1).
ulk::vector4 at(double x, double y);
// (x, y, 0) scaled to unit length, w = 1.
ulk::vector4 unit(double x, double y);

// Frames first..last that are multiples of period.
bool window(int32_t a, int32_t first, int32_t last, int32_t period);
bool listed(int32_t a, std::initializer_list<int32_t> frames);

// 2.5 x the drift of this moment, w = 1.
ulk::vector4 rainVelocity();

// The two drifting block factories under one type.
typedef MediumBlock* (*BlockMaker)(const ulk::vector4& position, const ulk::vector4& velocity);
MediumBlock* mediumBlock(const ulk::vector4& position, const ulk::vector4& velocity);
MediumBlock* largeBlock(const ulk::vector4& position, const ulk::vector4& velocity);

// Every period frames (frame 0 too): s1, then s2; the block at
// (spread s2, height + 50 s1) with the rain's velocity. The block, or null
// on the other frames.
MediumBlock* blockRain(int32_t a, int32_t period, double spread, double height, BlockMaker maker);

// Four rows of three growing outward.
// A mine platform entering from the right (side 1) or the left (side -1);
// three stage draws.
void minePlatform(float side);

void zabFormationA();
// Two columns of six.
void zabFormationB();

extern const ulk::vector4 LEFT, RIGHT, UP, DOWN;

}  // namespace rule
}  // namespace zorvan
