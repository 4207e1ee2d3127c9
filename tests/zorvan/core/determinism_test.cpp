#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ulk/Scheduler.h"
#include "ulk/bbuffer.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Serializer.h"
#include "zorvan/core/support/GameFixtures.h"

#if defined(__SANITIZE_THREAD__)
// A race must fail the child run at once, not only print.
extern "C" const char* __tsan_default_options() { return "halt_on_error=1"; }
#endif

namespace zorvan {
namespace {

using gametest::MessageLog;
using gametest::TestFraction;
using gametest::TestSolid;
using ulk::vector4;

constexpr int kFrames = 600;

// The match as it came out before the frame step was reworked for speed:
// any change to it changes what lockstep peers and old replays compute.
constexpr uint64_t kDigestsHash = 16917833170555700347ull;  // every frame's message digest, in order
constexpr uint64_t kObjectsHash = 16647277103251049976ull;  // the final object records and draw count
constexpr uint64_t kMessages = 4997578;
// The same, read back from a snapshot half way. The test solids write no
// steering or hit limit, so from there the run is a match of its own.
constexpr uint64_t kRestoredDigestsHash = 3842018955425557734ull;
constexpr uint64_t kRestoredObjectsHash = 16910109626726399193ull;
constexpr uint64_t kRestoredMessages = 4820616;

uint64_t fnv(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// A fixed sequence of input words: the steered solid wanders, spawns debris
// on button 0 and blasts on button 1.
uint16_t scriptedWord(int32_t frame) {
    uint32_t x = static_cast<uint32_t>(frame) * 2654435761u;
    uint16_t w = static_cast<uint16_t>((x >> 13) & 0x0F);
    if (frame % 40 == 5) w |= 0x10;
    if (frame % 90 == 45) w |= 0x20;
    return w;
}

struct RunResult {
    std::vector<uint64_t> frameDigests;  // message log digest after each frame
    uint64_t messages = 0;
    std::vector<char> objects;  // every object record at the end
    int32_t objectCount = 0;
    int32_t fractionCount = 0;
};

// The scene: solids of three sizes in two groups and 1,600 debris pieces
// that move and collide on the worker threads. With restoreAt > 0 the match
// is written to a snapshot after that frame and read back in its place.
RunResult runScene(int threads, int restoreAt) {
    RunResult r;
    ulk::Scheduler scheduler(threads);
    gametest::TestFactory factory;
    factory.words = scriptedWord;
    auto client = std::make_shared<gametest::FakeInputClient>();
    setInputClient(client);
    {
        GameSettings settings;
        settings.mode = 3;
        settings.seed = 12345;
        boost::intrusive_ptr<Game> game = createGame(settings);
        // The workers take part however few objects are left.
        game->setMinSpread(0);
        TestSolid* steered = new TestSolid(vector4(0, 0, 0, 1), 12);
        MessageLog::get().reset(steered->getId());
        steered->setSteered(true);
        for (int i = 0; i < 60; ++i) {
            const float x = static_cast<float>((i % 10) * 70 - 315);
            const float y = static_cast<float>((i / 10) * 90 - 225);
            TestSolid* s = new TestSolid(vector4(x, y, 0, 1), 8.0f + (i % 3) * 6.0f, i % 4 == 0 ? 0x402 : 0x404);
            s->setVelocity(vector4(((i * 7) % 5 - 2) * 0.7f, ((i * 3) % 5 - 2) * 0.6f, 0, 0));
            if (i % 5 == 0) s->setGroup(1);
            s->setHitLimit(60 + i);
        }
        for (int i = 0; i < 1600; ++i) {
            TestFraction* f = static_cast<TestFraction*>(factory.createFraction());
            f->scatter(*game, 900, 700, 2);
            f->setLife(i % 7 == 0 ? 150 + i % 300 : 0);
            f->setTarget(steered->getId() + 1 + static_cast<uint32_t>(i % 60));
        }
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame == restoreAt) {
                ulk::bbuffer out;
                game->serialize(out);
                // The old match's kill messages are no part of the run.
                MessageLog::get().setEnabled(false);
                game.reset();
                Deserializer in;
                in.bytes() = out.bytes();
                game = createGameFromStream(in);
                game->setMinSpread(0);
                MessageLog::get().setEnabled(true);
            }
            game->update();
            game->waitForAsyncUpdate();
            r.frameDigests.push_back(MessageLog::get().digest());
        }
        r.messages = MessageLog::get().count();
        ulk::bbuffer out;
        for (GameObject* o : game->getObjects()) SerializeObject(out, *o);
        r.objects = out.bytes();
        r.objectCount = static_cast<int32_t>(game->getObjects().size());
        r.fractionCount = static_cast<int32_t>(game->getFractionIndex().size());
        const uint32_t draws = game->getRandomGenerator().getDrawCount();
        r.objects.insert(r.objects.end(), reinterpret_cast<const char*>(&draws),
                         reinterpret_cast<const char*>(&draws) + sizeof draws);
    }
    setInputClient(nullptr);
    return r;
}

// Runs the scene in a child process, so that every run starts from the
// same object id and group counters.
bool runInChild(int threads, RunResult& result, std::string& error, int restoreAt = -1) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = "pipe";
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        error = "fork";
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        RunResult r = runScene(threads, restoreAt);
        std::vector<char> bytes;
        auto put = [&](const void* p, size_t n) {
            const char* c = static_cast<const char*>(p);
            bytes.insert(bytes.end(), c, c + n);
        };
        uint32_t n = static_cast<uint32_t>(r.frameDigests.size());
        put(&n, 4);
        put(r.frameDigests.data(), n * sizeof(uint64_t));
        put(&r.messages, 8);
        put(&r.objectCount, 4);
        put(&r.fractionCount, 4);
        n = static_cast<uint32_t>(r.objects.size());
        put(&n, 4);
        put(r.objects.data(), n);
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t w = write(fds[1], bytes.data() + done, bytes.size() - done);
            if (w <= 0) _exit(2);
            done += static_cast<size_t>(w);
        }
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    std::vector<char> bytes;
    char buf[65536];
    for (;;) {
        ssize_t got = read(fds[0], buf, sizeof buf);
        if (got <= 0) break;
        bytes.insert(bytes.end(), buf, buf + got);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "child run failed, status " + std::to_string(status);
        return false;
    }
    size_t at = 0;
    auto get = [&](void* p, size_t n) {
        if (at + n > bytes.size()) return false;
        std::memcpy(p, bytes.data() + at, n);
        at += n;
        return true;
    };
    uint32_t n = 0;
    if (!get(&n, 4)) return false;
    result.frameDigests.resize(n);
    bool ok = get(result.frameDigests.data(), n * sizeof(uint64_t)) && get(&result.messages, 8) &&
              get(&result.objectCount, 4) && get(&result.fractionCount, 4) && get(&n, 4);
    if (!ok) return false;
    result.objects.resize(n);
    return get(result.objects.data(), n);
}

TEST(Determinism, SameInputSameMatchWithOneTwoAndEightThreads) {
    RunResult base;
    std::string error;
    ASSERT_TRUE(runInChild(1, base, error)) << error;
    ASSERT_EQ(static_cast<size_t>(kFrames), base.frameDigests.size());
    // The scene really collides, delivers deferred messages and loses pieces.
    EXPECT_GT(base.messages, static_cast<uint64_t>(kFrames) * 1600);
    EXPECT_LT(base.fractionCount, 1600 + 5 * (kFrames / 40));
    EXPECT_GT(base.fractionCount, 0);
    for (int threads : {2, 8}) {
        SCOPED_TRACE(threads);
        RunResult other;
        ASSERT_TRUE(runInChild(threads, other, error)) << error;
        ASSERT_EQ(base.frameDigests.size(), other.frameDigests.size());
        for (size_t f = 0; f < base.frameDigests.size(); ++f)
            ASSERT_EQ(base.frameDigests[f], other.frameDigests[f]) << "messages differ first in frame " << f + 1;
        EXPECT_EQ(base.messages, other.messages);
        EXPECT_EQ(base.objectCount, other.objectCount);
        EXPECT_EQ(base.fractionCount, other.fractionCount);
        EXPECT_TRUE(base.objects == other.objects) << "object records differ";
    }
    EXPECT_EQ(kDigestsHash, fnv(base.frameDigests.data(), base.frameDigests.size() * sizeof(uint64_t)));
    EXPECT_EQ(kObjectsHash, fnv(base.objects.data(), base.objects.size()));
    EXPECT_EQ(kMessages, base.messages);
}

TEST(Determinism, RestoredFromASnapshotTheMatchGoesOnTheSame) {
    for (int threads : {1, 2, 8}) {
        SCOPED_TRACE(threads);
        RunResult r;
        std::string error;
        ASSERT_TRUE(runInChild(threads, r, error, kFrames / 2)) << error;
        ASSERT_EQ(static_cast<size_t>(kFrames), r.frameDigests.size());
        EXPECT_EQ(kRestoredDigestsHash, fnv(r.frameDigests.data(), r.frameDigests.size() * sizeof(uint64_t)));
        EXPECT_EQ(kRestoredObjectsHash, fnv(r.objects.data(), r.objects.size()));
        EXPECT_EQ(kRestoredMessages, r.messages);
    }
}

}  // namespace
}  // namespace zorvan
