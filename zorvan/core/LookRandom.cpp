/*
 * Supplies random numbers for looks from one generator, made and seeded on the first call.
 */
#include "zorvan/core/LookRandom.h"

#include <ctime>
#include <memory>

#include "ulk/Random.h"

namespace zorvan {

float getRandomFloat() {
    static std::unique_ptr<ulk::Random> generator(
        new ulk::Random(static_cast<uint32_t>(std::time(nullptr))));
    return static_cast<float>(generator->genReal());
}

float getRandomSigned() {
    const float r = getRandomFloat();
    // Stretches the range: 0 gives -1, 0.75 gives 0.5.
    return 2.0f * r - 1.0f;
}

}  // namespace zorvan
