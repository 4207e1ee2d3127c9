// One frame of debris work as the match does it: the update message and the
// main-thread step for every piece, then the worker-thread part in tasks of
// 300 pieces, each with its own deferring method object, flushed in order.
// Run on one thread, so the figure is the total work per frame.
#include <benchmark/benchmark.h>

#include <boost/intrusive_ptr.hpp>

#include <vector>

#include "zorvan/actors/Fraction.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/TCache.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/core/support/FakeGame.cpp"

using namespace zorvan;

namespace {

class BenchGame : public test::FakeGame {
public:
    float getRandom() override {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / 16777216.0f;
    }

private:
    uint32_t state_ = 1;
};

void debrisFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // Declared first so they outlive the match: queued messages are theirs.
    std::vector<boost::intrusive_ptr<ThreadSpecificMethodAsync>> tasks;
    BenchGame game;
    setDriftVelocity(0, 0, 0);
    test::Block* wall = new test::Block();
    std::vector<Fraction*> pieces;
    pieces.reserve(count);
    for (int i = 0; i < count; ++i) {
        Fraction* f = TCache<Fraction>::getInstance().create();
        f->setPosition(ulk::vector4(-400 + (i % 200) * 4.0f, -400 + (i / 200) * 0.5f, 0, 1));
        // Mostly slow, one in ten fast enough to glow (but never hitting).
        const float s = (i % 10 == 0) ? 5.5f : 0.05f;
        f->vel = ulk::vector4((i % 3 - 1) * s, (i % 7 - 3) * s * 0.1f, 0, 1);
        f->processMessages();
        pieces.push_back(f);
    }
    const int kSlice = 300;
    for (int i = 0; i < count; i += kSlice) tasks.push_back(new ThreadSpecificMethodAsync());

    for (auto _ : state) {
        game.sync().rewindPools();
        for (Fraction* f : pieces) {
            game.sync().sendUpdateMessage(nullptr, f);
            f->step();
        }
        // A quarter of the slow pieces rest against something.
        for (int i = 1; i < count; i += 4)
            game.sync().sendCollideMessage(wall, pieces[i], pieces[i]->getPosition(), ulk::vector4(0, 1, 0, 0), 0.1f);
        for (size_t t = 0; t < tasks.size(); ++t) {
            ThreadSpecificMethodAsync* method = tasks[t].get();
            const size_t end = std::min(pieces.size(), (t + 1) * kSlice);
            for (size_t i = t * kSlice; i < end; ++i) {
                Fraction* f = pieces[i];
                method->setCurrentObject(f);
                f->setThreadSpecificMethod(method);
                f->asyncUpdate();
                f->setThreadSpecificMethod(game.getThreadSpecificMethod());
            }
            method->setCurrentObject(nullptr);
        }
        for (auto& method : tasks) method->flushDeferred();
        // Keep them inside the play box for as long as the benchmark runs.
        for (Fraction* f : pieces) {
            if (f->isFast()) f->vel.x = -f->vel.x;
        }
        wall->clearMessages();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["pieces"] = count;
}

}  // namespace

BENCHMARK(debrisFrame)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The same pieces in a real match: one whole frame step (collision tasks
// against each other, the update tasks, the deferred delivery and both
// sorts) on a scheduler with four threads.
#include "ulk/Scheduler.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/support/GameFixtures.cpp"

namespace {

class DebrisFactory : public gametest::TestFactory {
public:
    GameObject* createFraction() override { return TCache<Fraction>::getInstance().create(); }
};

void matchFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    DebrisFactory factory;
    std::shared_ptr<gametest::FakeInputClient> client = std::make_shared<gametest::FakeInputClient>();
    setInputClient(client);
    {
        ulk::Scheduler scheduler(4);
        GameSettings settings;
        settings.mode = 3;  // no rule
        settings.seed = 7;
        boost::intrusive_ptr<Game> game = createGame(settings);
        // The stage would have made its globals in its first frame.
        if (!Globals::peekInstance()) {
            new Globals();
            Globals::peekInstance()->reset();
        }
        setDriftVelocity(0, 0, 0);
        // Scattered over the play field the way a burst scatters them,
        // placed through the piece's own setPosition.
        for (int i = 0; i < count; ++i) {
            Fraction* f = TCache<Fraction>::getInstance().create();
            const float r1 = game->getRandom();
            const float r2 = game->getRandom();
            f->setPosition(ulk::vector4(-450 + 900 * r1, -450 + 900 * r2, 0, 1));
        }
        // The first frames sort the new pieces in and settle the overlaps.
        for (int i = 0; i < 3; ++i) game->update();
        for (auto _ : state) game->update();
        state.SetItemsProcessed(state.iterations() * count);
        game->clear();
        game.reset();
    }
    setInputClient(nullptr);
}

}  // namespace

BENCHMARK(matchFrame)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond)->UseRealTime();
