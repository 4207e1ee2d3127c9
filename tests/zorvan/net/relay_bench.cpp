// What a network match costs on loopback: the round trip of an input word
// through the server with 8 clients connected, the bytes each client sends
// and receives per second, and a join into a running match of separate
// processes (its duration and the longest frame gap it causes the others).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "support/LockstepMachine.h"

namespace {

using namespace zorvan;

// Sessions known to a client in the lobby, or 0.
uint32_t wordsOf(InputClientIP& c, int32_t sid) {
    auto s = c.getSession(sid);
    return s ? s->getInput()->getWordCount() : 0;
}

struct Fleet {
    explicit Fleet(int n) {
        server = std::make_shared<InputServer>(0);
        // Its frames run ahead of the others' words (two threads advance
        // them): nobody is to be cut off for lagging during a measurement.
        server->setSilentTimeout(600000);
        server->start();
        for (int i = 0; i < n; ++i) {
            auto c = std::make_shared<InputClientIP>();
            c->connect("127.0.0.1", std::to_string(server->getPort()));
            c->start();
            clients.push_back(c);
        }
        // Every client knows every session.
        for (bool done = false; !done;) {
            done = true;
            for (auto& c : clients) {
                c->flush();
                done = done && c->getSessionCount() == clients.size();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // As if the host's match ran: the server lets words through as
        // the frames go.
        server->setHostState(true, 0, 1);
    }
    ~Fleet() {
        clients.clear();
        server.reset();
    }
    std::shared_ptr<InputServer> server;
    std::vector<std::shared_ptr<InputClientIP>> clients;
};

// Client 1 sends a word and waits until the relay brings it back, while
// the seven others send one word every 16.7 ms.
void BM_InputRelayRoundTrip8(benchmark::State& state) {
    Fleet fleet(8);
    std::atomic<bool> stop(false);
    std::atomic<int32_t> frame(0);
    std::thread others([&] {
        while (!stop) {
            const int32_t f = ++frame;
            fleet.server->setHostState(true, f, 1);
            for (size_t i = 1; i < fleet.clients.size(); ++i)
                fleet.clients[i]->sendMessage(NMessage::makeInput(static_cast<uint32_t>(i + 1), 0, 16));
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
    });
    InputClientIP& me = *fleet.clients[0];
    std::vector<double> samples;
    const int64_t t0 = lockstep::nowUs();
    for (auto _ : state) {
        const uint32_t before = wordsOf(me, 1);
        fleet.server->setHostState(true, ++frame, 1);
        const int64_t a = lockstep::nowUs();
        me.sendMessage(NMessage::makeInput(1, 1, 16));
        while (wordsOf(me, 1) == before) me.flush();
        samples.push_back(static_cast<double>(lockstep::nowUs() - a) / 1000.0);
        // About one word per frame, as a match sends them.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The others' words are taken meanwhile.
        for (size_t i = 1; i < fleet.clients.size(); ++i) fleet.clients[i]->flush();
    }
    const double seconds = static_cast<double>(lockstep::nowUs() - t0) / 1e6;
    stop = true;
    others.join();
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["median_ms"] = samples[samples.size() / 2];
        state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    }
    (void)seconds;
}
BENCHMARK(BM_InputRelayRoundTrip8)->Iterations(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Eight clients each sending one word per 16.7 ms frame for three seconds:
// bytes per second each client sends and receives.
void BM_TrafficPerClient8(benchmark::State& state) {
    for (auto _ : state) {
        Fleet fleet(8);
        std::vector<uint64_t> s0, r0;
        for (auto& c : fleet.clients) {
            s0.push_back(c->getBytesSent());
            r0.push_back(c->getBytesReceived());
        }
        const int64_t t0 = lockstep::nowUs();
        for (int32_t f = 1; f <= 180; ++f) {
            fleet.server->setHostState(true, f, 1);
            for (size_t i = 0; i < fleet.clients.size(); ++i) {
                fleet.clients[i]->sendMessage(NMessage::makeInput(static_cast<uint32_t>(i + 1), 0, 16));
                fleet.clients[i]->flush();
            }
            std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
                std::chrono::microseconds(t0 + static_cast<int64_t>(f) * 16667)));
        }
        const double seconds = static_cast<double>(lockstep::nowUs() - t0) / 1e6;
        double sent = 0, received = 0;
        for (size_t i = 0; i < fleet.clients.size(); ++i) {
            sent += static_cast<double>(fleet.clients[i]->getBytesSent() - s0[i]);
            received += static_cast<double>(fleet.clients[i]->getBytesReceived() - r0[i]);
        }
        state.counters["sent_B_per_s"] = sent / 8 / seconds;
        state.counters["received_B_per_s"] = received / 8 / seconds;
    }
}
BENCHMARK(BM_TrafficPerClient8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A join into a running match of three paced processes: how long the
// joiner's connect takes, and the longest gap between two frames of the
// machines already playing (16.7 ms when nothing holds them up).
void BM_JoinIntoRunningMatch(benchmark::State& state) {
    for (auto _ : state) {
        lockstep::Scenario sc;
        sc.frames = 240;
        lockstep::MachineSpec m;
        m.threads = 2;
        m.paced = true;
        lockstep::MachineSpec joiner;
        joiner.threads = 2;
        joiner.joinAtHostFrame = 90;
        // Argument 0: the same match without the joiner, for comparison.
        sc.machines = {m, m, m};
        if (state.range(0)) sc.machines.push_back(joiner);
        lockstep::Run run;
        lockstep::startRun(sc, run);
        const bool clean = lockstep::finishRun(sc, run);
        int64_t gap = 0;
        for (int i = 0; i < 3; ++i) gap = std::max(gap, run.board->longestGapUs[i].load());
        if (state.range(0)) state.counters["join_ms"] = static_cast<double>(run.board->joinMs[3].load());
        state.counters["longest_frame_gap_ms"] = static_cast<double>(gap) / 1000.0;
        state.counters["ok"] = clean && run.board->frame[sc.machines.size() - 1].load() == sc.frames ? 1 : 0;
        lockstep::freeBoard(run.board);
    }
}
BENCHMARK(BM_JoinIntoRunningMatch)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
