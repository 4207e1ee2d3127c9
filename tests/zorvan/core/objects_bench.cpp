/*
 * Measures message dispatch and the writing and reading of object lists, with 1000 and 10000
 * objects. Each benchmark first creates a FakeGame and then fills it with Piece objects, which add
 * themselves to the current game, so the game has to come first. The write and read runs share one
 * list format, and reading works because Piece is registered under its class name and can be built
 * from a stream.
 */
#include <benchmark/benchmark.h>

#include <boost/intrusive_ptr.hpp>
#include <vector>

#include "ulk/bbuffer.h"
#include "ulk/streamio.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/ThreadSpecificMethod.h"
// Benchmarks link no support objects: take the tests' fake match whole, so
// it follows the match interface as that grows.
#include "zorvan/core/support/FakeGame.cpp"

namespace zorvan {
namespace bench {

// A debris-sized solid: position and a little state.
class Piece : public Solid {
public:
    Piece() { getCurrentGame()->addObject(this); }
    // Does not add itself to the game, unlike the default constructor, so whoever reads a Piece
    // must release it. The fields are read in the order serialize() writes them.
    explicit Piece(ulk::bistream& in) : Solid(in) {
        ulk::readVector4(in, position_);
        ulk::readVector4(in, velocity_);
    }
    void serialize(ulk::bostream& out) const override {
        Solid::serialize(out);
        ulk::writeVector4(out, position_);
        ulk::writeVector4(out, velocity_);
    }
    void onUpdate(UpdateMessage*) override { position_ += velocity_; }
    // Nothing happens when life_ drops below zero, so pieces survive any number of frames and the
    // load stays at n objects.
    void onDamage(DamageMessage* m) override { life_ -= m->amount; }
    ulk::ICollision* getCollision() override { return nullptr; }
    float getVolume() const override { return 1.0f; }
    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }

private:
    ulk::vector4 position_{0, 0, 0, 1};
    ulk::vector4 velocity_{1, 0, 0, 0};
    ulk::matrix44 matrix_;
    float life_ = 1.0f;
};

ZORVAN_REGISTER_OBJECT(Piece, "class zorvan::bench::Piece");

}  // namespace bench
}  // namespace zorvan

using namespace zorvan;

// One frame of n objects: an update and a damage message each, then every
// queue processed. Items are messages posted and dispatched.
static void BM_PostAndDispatch(benchmark::State& state) {
    test::FakeGame game;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) new bench::Piece();
    ThreadSpecificMethodSync& sync = game.sync();
    for (auto _ : state) {
        sync.rewindPools();
        for (GameObject* o : game.getObjects()) {
            sync.sendUpdateMessage(nullptr, o);
            sync.sendDamageMessage(nullptr, o, 0.001f, nullptr);
        }
        // A separate loop, so that messages for the whole frame are queued before the first is
        // handled.
        for (GameObject* o : game.getObjects()) o->processMessages();
    }
    // Two messages per object: 1000 objects make 2000 items per iteration.
    state.SetItemsProcessed(state.iterations() * n * 2);
}
BENCHMARK(BM_PostAndDispatch)->Arg(1000)->Arg(10000);

static void BM_WriteObjectList(benchmark::State& state) {
    test::FakeGame game;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) new bench::Piece();
    // Empties the queues, so the records hold plain state and no pending messages.
    for (GameObject* o : game.getObjects()) o->processMessages();
    ulk::bbuffer out;
    for (auto _ : state) {
        // Without this the buffer would grow with each pass, and out.size() below would no longer
        // be the size of one list.
        out.clear();
        SerializeObjectList(out, game.getObjects());
        benchmark::DoNotOptimize(out.bytes().data());
    }
    state.SetBytesProcessed(state.iterations() * out.size());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WriteObjectList)->Arg(1000)->Arg(10000);

static void BM_ReadObjectList(benchmark::State& state) {
    test::FakeGame game;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) new bench::Piece();
    for (GameObject* o : game.getObjects()) o->processMessages();
    ulk::bbuffer in;
    SerializeObjectList(in, game.getObjects());
    std::vector<GameObject*> read;
    for (auto _ : state) {
        // The same bytes are read in each pass, so the read position has to go back to the start.
        in.seekRead(0);
        clearLinkageQueue();
        // Drops the pointers released at the end of the previous pass.
        read.clear();
        DeserializeObjectList(in, read);
        // Releasing the objects is kept out of the measured time.
        state.PauseTiming();
        for (GameObject* o : read) o->release();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * in.size());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReadObjectList)->Arg(1000)->Arg(10000);
