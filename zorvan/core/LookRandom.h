#pragma once

namespace zorvan {

// Randomness for looks only (texture flips, sprite scatter): a clock-seeded
// generator of its own that differs between the copies of the program.
// Nothing that shapes the match may draw from it; the match draws from
// IGame::getRandom.
float getRandomFloat();   // [0, 1)
float getRandomSigned();  // [-1, 1)

}  // namespace zorvan
