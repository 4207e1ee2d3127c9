// The per-frame work of thousands of tumbling debris pieces: the tumble
// step, the velocity step and the lazy matrix rebuild.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ulk/bbuffer.h"
#include "ulk/streamio.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/HaveSpinAttrib2.h"
#include "zorvan/core/HaveVelocity.h"

namespace {

using namespace zorvan;

class Piece : public HaveVelocity<SpinningCube<HavePosition<GameObject>>> {
public:
    explicit Piece(ulk::bistream& in) : HaveVelocity(in) {}
};

// Built from a stream, which needs no current game.
std::vector<std::unique_ptr<Piece>> makePieces(int n) {
    std::vector<std::unique_ptr<Piece>> pieces;
    for (int i = 0; i < n; ++i) {
        ulk::bbuffer b;
        const uint32_t id = static_cast<uint32_t>(i + 1);
        ulk::writeInt32(b, id);
        ulk::writeInt32(b, 0u);  // no queued messages
        ulk::writeBool(b, false);
        ulk::writeBool(b, false);
        ulk::writeVector4(b, ulk::vector4(static_cast<float>(i), 0, 0, 1));
        ulk::writeMatrix44(b, ulk::matrix44());
        ulk::writeBool(b, true);
        ulk::writeVector4(b, ulk::vector4(0.6f, 0.8f, 0, 0));  // spin axis
        ulk::writeVector4(b, ulk::vector4(0, 0.6f, 0.8f, 0));  // precession axis
        ulk::writeInt32(b, 0.0f);
        ulk::writeInt32(b, 1.0f);
        ulk::writeVector4(b, ulk::vector4(30, 1, 0, 0));  // velocity
        ulk::writeVector4(b, ulk::vector4(-0.01f, 0, 0, 0));
        ulk::writeInt32(b, 1.0f);
        ulk::writeInt32(b, 0.98f);
        ulk::writeInt32(b, 20.0f);
        pieces.emplace_back(new Piece(b));
    }
    return pieces;
}

void BM_DebrisUpdateAndMatrix(benchmark::State& state) {
    auto pieces = makePieces(static_cast<int>(state.range(0)));
    UpdateMessage update;
    for (auto _ : state) {
        for (auto& p : pieces) {
            p->onUpdate(&update);
            benchmark::DoNotOptimize(p->getMatrix().m[12]);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DebrisUpdateAndMatrix)->Arg(3000);

}  // namespace
