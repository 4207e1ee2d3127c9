// Debris moved and collided on the worker threads comes out bit for bit the
// same whatever the number of threads: 1, 2 and 8 workers, each run in a
// child process so that all start from the same id and group counters.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ulk/Scheduler.h"
#include "ulk/bbuffer.h"
#include "zorvan/actors/Fraction.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Serializer.h"
#include "zorvan/core/TCache.h"
#include "zorvan/core/support/GameFixtures.cpp"

using namespace zorvan;

namespace {

// The bytes as they came out before the frame step was reworked for speed.
constexpr uint64_t kStateHash = 16306158450066462960ull;
constexpr size_t kStateSize = 818755;

uint64_t fnv(const std::vector<char>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

class DebrisFactory : public gametest::TestFactory {
public:
    GameObject* createFraction() override { return TCache<Fraction>::getInstance().create(); }
};

// Every solid's record (the sprites' looks come from the clock and are
// left out), then the match generator's draw count.
// With restoreAt > 0 the match is written to a snapshot after that frame
// and read back in its place.
std::vector<char> runScene(int threads, int restoreAt) {
    std::vector<char> result;
    DebrisFactory factory;
    auto client = std::make_shared<gametest::FakeInputClient>();
    setInputClient(client);
    {
        ulk::Scheduler scheduler(threads);
        GameSettings settings;
        settings.mode = 3;
        settings.seed = 4321;
        boost::intrusive_ptr<Game> game = createGame(settings);
        // The workers take part however few objects are left.
        game->setMinSpread(0);
        if (!Globals::peekInstance()) {
            new Globals();
            Globals::peekInstance()->reset();
        }
        for (int i = 0; i < 40; ++i) {
            const float x = static_cast<float>((i % 8) * 100 - 350);
            const float y = static_cast<float>((i / 8) * 120 - 240);
            new gametest::TestSolid(ulk::vector4(x, y, 0, 1), 10.0f + (i % 3) * 5.0f, i % 2 ? 0x402 : 0x404);
        }
        // Dense enough that pieces touch each other and the solids; one in
        // six fast enough to hurt and to burst.
        for (int i = 0; i < 2400; ++i) {
            Fraction* f = TCache<Fraction>::getInstance().create();
            const float a = game->getRandom();
            const float b = game->getRandom();
            const float c = game->getRandom();
            const float d = game->getRandom();
            f->setPosition(ulk::vector4(a * 800 - 400, b * 600 - 300, 0, 1));
            const float s = i % 6 == 0 ? 8.0f : 1.5f;
            f->setVel(ulk::vector4((c - 0.5f) * s, (d - 0.5f) * s, 0, 1));
        }
        for (int frame = 0; frame < 45; ++frame) {
            if (frame == restoreAt) {
                ulk::bbuffer out;
                game->serialize(out);
                game.reset();
                Deserializer in;
                in.bytes() = out.bytes();
                game = createGameFromStream(in);
                game->setMinSpread(0);
            }
            game->update();
            game->waitForAsyncUpdate();
        }
        ulk::bbuffer out;
        int32_t solids = 0;
        for (GameObject* o : game->getObjects()) {
            if (!isSolid(o)) continue;
            SerializeObject(out, *o);
            ++solids;
        }
        result = out.bytes();
        const uint32_t draws = game->getRandomGenerator().getDrawCount();
        result.insert(result.end(), reinterpret_cast<const char*>(&draws),
                      reinterpret_cast<const char*>(&draws) + sizeof draws);
        result.insert(result.end(), reinterpret_cast<const char*>(&solids),
                      reinterpret_cast<const char*>(&solids) + sizeof solids);
        game->clear();
    }
    setInputClient(nullptr);
    return result;
}

bool runInChild(int threads, std::vector<char>& result, std::string& error, int restoreAt = -1) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = "pipe";
        return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        error = "fork";
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        const std::vector<char> bytes = runScene(threads, restoreAt);
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t w = write(fds[1], bytes.data() + done, bytes.size() - done);
            if (w <= 0) _exit(2);
            done += static_cast<size_t>(w);
        }
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        result.insert(result.end(), buffer, buffer + got);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "child run failed, status " + std::to_string(status);
        return false;
    }
    return true;
}

TEST(DebrisDeterminism, SameDebrisWithOneTwoAndEightThreads) {
    std::vector<char> runs[3];
    const int threads[3] = {1, 2, 8};
    for (int i = 0; i < 3; ++i) {
        std::string error;
        ASSERT_TRUE(runInChild(threads[i], runs[i], error)) << error;
    }
    ASSERT_GT(runs[0].size(), 2400u * 100);
    EXPECT_EQ(kStateSize, runs[0].size());
    EXPECT_EQ(kStateHash, fnv(runs[0]));
    for (int i = 1; i < 3; ++i) {
        ASSERT_EQ(runs[i].size(), runs[0].size()) << threads[i] << " threads";
        EXPECT_TRUE(runs[i] == runs[0]) << threads[i] << " threads: the state differs";
    }
    // Something happened: fast pieces burst, so fewer solids remain than made.
    int32_t solids = 0;
    std::memcpy(&solids, runs[0].data() + runs[0].size() - 4, 4);
    EXPECT_LT(solids, 2440);
    EXPECT_GT(solids, 100);
}

TEST(DebrisDeterminism, RestoredFromASnapshotTheDebrisGoesOnTheSame) {
    for (int threads : {1, 2, 8}) {
        SCOPED_TRACE(threads);
        std::vector<char> run;
        std::string error;
        ASSERT_TRUE(runInChild(threads, run, error, 20)) << error;
        EXPECT_EQ(kStateSize, run.size());
        EXPECT_EQ(kStateHash, fnv(run));
    }
}

}  // namespace
