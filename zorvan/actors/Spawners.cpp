/*
 * Takes effect sprites from the TCache pools, gives them their start values and leaves their
 * further life to the sprites' own step methods. It also holds the table of impact intensities and
 * reduces it to a total or a maximum.
 */
#include "zorvan/actors/Spawners.h"

#include "zorvan/actors/Sprites.h"
#include "zorvan/core/LookRandom.h"
#include "zorvan/core/TCache.h"

namespace zorvan {

void spawnFlash(const ulk::vector4& position, float size) {
    Flash* flash = TCache<Flash>::getInstance().create();
    flash->setPosition(position);
    flash->size = size;
    // step() rebuilds the scale from size, so both are set; otherwise the flash would have the
    // wrong scale until its first step.
    flash->setScale(ulk::vector4(size, size, size, 1));
}

void spawnCubeExplode(const ulk::vector4& position) {
    TCache<CubeExplode>::getInstance().create()->setPosition(position);
}

void spawnExplodes(const ulk::vector4& position, float spread) {
    for (int i = 0; i < 20; ++i) {
        Explode* e = TCache<Explode>::getInstance().create();
        e->setPosition(position);
        e->scatter(spread);
    }
}

void spawnExplodesInBox(const ulk::Box& box, const ulk::matrix44& matrix, int32_t count, float spread) {
    for (int32_t i = 0; i < count; ++i) {
        const float r1 = getRandomFloat();
        const float r2 = getRandomFloat();
        const float r3 = getRandomFloat();
        // Each draw picks a point between min and max on one axis: from -10 to 30, a draw of 0.25
        // gives 0. The point is in the box's own space until the matrix moves it.
        const ulk::vector4 p(box.min.x + r1 * (box.max.x - box.min.x), box.min.y + r2 * (box.max.y - box.min.y),
                             box.min.z + r3 * (box.max.z - box.min.z), 1);
        Explode* e = TCache<Explode>::getInstance().create();
        e->setPosition(ulk::matrix44::transform(matrix, p));
        e->scatter(spread);
    }
}

namespace {
template <typename R>
void spawnRing(const ulk::vector4& position, float growth, float fade) {
    R* ring = TCache<R>::getInstance().create();
    // Starting at 0 does not end the ring at once, because step() adds growth before it tests the
    // scale.
    ring->ringScale = 0;
    ring->growth = growth;
    ring->fade = fade;
    ring->setScale(ulk::vector4(0, 0, 0, 1));
    ring->setPosition(position);
}
}  // namespace

void spawnBlueRing(const ulk::vector4& position) { spawnRing<BlueRing>(position, 3.5f, 0.06f); }
// From the constructor's alpha of 1.5, a fade of 0.02 lasts about 75 steps and reaches a scale
// near 600; the small ring's 0.06 lasts about 25 and ends near 88.
void spawnBigRedRing(const ulk::vector4& position) { spawnRing<RedRing>(position, 8.0f, 0.02f); }
void spawnMediumRedRing(const ulk::vector4& position) { spawnRing<RedRing>(position, 5.0f, 0.04f); }
void spawnSmallRedRing(const ulk::vector4& position) { spawnRing<RedRing>(position, 3.5f, 0.06f); }

std::map<int32_t, float>& getImpactRegistry() {
    static std::map<int32_t, float> registry;
    return registry;
}

float getTotalImpactIntensity() {
    float sum = 0;
    for (const auto& entry : getImpactRegistry()) sum += entry.second * entry.second;
    // Intensities 0.6 and 0.5 give 0.36 + 0.25 = 0.61; 0.8 and 0.7 give 1.13 and are cut to 0.99.
    return sum > 0.99f ? 0.99f : sum;
}

float getMaxImpactIntensity() {
    float max = 0;
    for (const auto& entry : getImpactRegistry())
        if (entry.second > max) max = entry.second;
    return max;
}

}  // namespace zorvan
