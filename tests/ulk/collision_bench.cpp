// Pair tests as the per-frame collision tasks run them: shapes settled by
// the main thread, one detector per task.
#include <benchmark/benchmark.h>

#include <vector>

#include "ulk/BoxCollision.h"
#include "ulk/CollisionDetector.h"
#include "ulk/PointCollision.h"
#include "ulk/SimplePolygonCollision.h"

namespace {

using ulk::vector4;

// The getBoundingBox call builds the cached box and clears the dirty flag, which keeps that work
// out of the timed loop.
ulk::PointCollision sphere(float x, float y, float r) {
    ulk::PointCollision s;
    s.setPosition(vector4(x, y, 0, 1));
    s.setRadius(r);
    s.getBoundingBox();
    return s;
}

ulk::BoxCollision box(float x, float y, float angle) {
    ulk::BoxCollision b;
    ulk::matrix44 m;
    // Translating before rotating turns the box about its own centre, which stays at (x, y, 0).
    m.translate(x, y, 0);
    m.rotateZ(angle);
    ulk::matrix44 inv = m;
    // invertRigid suits this matrix because it holds just a rotation and a translation.
    inv.invertRigid();
    b.setMatrix(m);
    b.setInverseMatrix(inv);
    b.setBox(ulk::Box(vector4(10, 10, 10, 1)));
    b.getBoundingBox();
    return b;
}

// A pyramid like the view frustum: apex, four far corners, six triangles.
ulk::SimplePolygonCollision pyramid() {
    ulk::SimplePolygonCollision p;
    const std::vector<vector4> v = {vector4(0, 0, 100, 1), vector4(-80, -60, -900, 1),
                                    vector4(80, -60, -900, 1), vector4(80, 60, -900, 1),
                                    vector4(-80, 60, -900, 1)};
    const std::vector<uint32_t> idx = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 4, 3, 3, 2, 1};
    std::vector<vector4> n;
    for (size_t i = 0; i < idx.size(); i += 3) {
        // The winding order decides the normal's direction. For triangle 0, 1, 2 the cross product
        // is (0, -160000, 9600), pointing out through the lower side.
        vector4 a = v[idx[i + 1]] - v[idx[i]], b = v[idx[i + 2]] - v[idx[i]];
        vector4 c = ulk::normalize(ulk::cross(a, b));
        c.w = 1;
        n.push_back(c);
    }
    p.setVertices(v);
    p.setIndices(idx);
    p.setNormals(n);
    // Setting vertices does not update the stored box, so this has to follow setVertices.
    p.updateBoundingBox();
    return p;
}

template <typename A, typename B>
void run(benchmark::State& state, const A& a, const B& b) {
    ulk::CollisionDetector d;
    // DoNotOptimize keeps the compiler from dropping a detect call whose result is unused.
    for (auto _ : state) benchmark::DoNotOptimize(d.detect(a, b));
}

// The radii add up to 12, so a distance of 5 is a hit and the 50 of the next benchmark a miss.
void BM_PointPointHit(benchmark::State& st) { run(st, sphere(0, 0, 6), sphere(5, 0, 6)); }
void BM_PointPointMiss(benchmark::State& st) { run(st, sphere(0, 0, 6), sphere(50, 0, 6)); }
void BM_BoxPointHit(benchmark::State& st) { run(st, box(0, 0, 30), sphere(12, 3, 6)); }
void BM_BoxBoxHit(benchmark::State& st) { run(st, box(0, 0, 30), box(15, 5, 10)); }
// Turned by 45 degrees, each box reaches 14.1 along x and y, so the bounding boxes overlap at an
// offset of 26. The boxes themselves are apart: their centres are 36.8 apart along a face normal,
// where the half sizes add up to 20.
void BM_BoxBoxSeparated(benchmark::State& st) { run(st, box(0, 0, 45), box(26, 26, 45)); }
void BM_PointPolygonInside(benchmark::State& st) { run(st, sphere(0, 0, 6), pyramid()); }

// A point shape marked dirty every time, as a moving debris piece is.
void BM_DirtyPointBoundingBox(benchmark::State& state) {
    ulk::PointCollision s = sphere(0, 0, 6);
    for (auto _ : state) {
        // Without this, iterations after the first would time the return of a cached box.
        s.setDirty();
        benchmark::DoNotOptimize(s.getBoundingBox());
    }
}

}  // namespace

BENCHMARK(BM_PointPointHit);
BENCHMARK(BM_PointPointMiss);
BENCHMARK(BM_BoxPointHit);
BENCHMARK(BM_BoxBoxHit);
BENCHMARK(BM_BoxBoxSeparated);
BENCHMARK(BM_PointPolygonInside);
BENCHMARK(BM_DirtyPointBoundingBox);
