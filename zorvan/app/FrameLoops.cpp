/*
 * Paces the game with one of three loops, each running updates and a draw until the host quits. A
 * loop leaves by exception when its mode no longer fits, and runLoops then picks the next one from
 * the current configuration.
 */
#include "zorvan/app/FrameLoops.h"

#include "zorvan/app/App.h"
#include "zorvan/core/Config.h"

namespace zorvan {

// Runs up to two extra updates without drawing. With done 1 and 20 ms gone, one quick update moves
// the target to 34 ms, the rest is waited out and 1 is returned; at 60 ms both run, against
// targets 34 and 51, and 2 is returned.
int catchUp(LoopHost& host, const Config& config, uint32_t start, int done) {
    if (!config.frameskip) return 0;
    if (host.ticks() - start <= 17u * static_cast<uint32_t>(done)) return 0;
    for (int k = 1; k <= 2; ++k) {
        host.update();
        const uint32_t target = 17u * static_cast<uint32_t>(done + k);
        if (host.ticks() - start < target) {
            // Caught up: wait out the rest of the period.
            while (host.ticks() - start < target) {
            }
            return k;
        }
    }
    return 2;
}

void runVSyncLoop(LoopHost& host, Config& config) {
    while (!host.isQuitting()) {
        const uint32_t start = host.ticks();
        host.update();
        host.draw();
        catchUp(host, config, start, 1);
        // The swap does not wait for the display: give vertical sync up.
        if (config.vsync && host.getFrameRate() > 100) throw App::AbnormalFrameRate();
        if (config.fps30) throw App::ChangeFrameRate();
    }
}

namespace {

// Counts in thirds of a millisecond, so that 50/3 ms and 100/3 ms periods
// stay exact on average.
template <typename Body>
void runTimed(LoopHost& host, uint64_t period, Body body) {
    uint64_t base = 3ull * host.ticks();
    while (!host.isQuitting()) {
        if (3ull * host.ticks() - base >= period) {
            // Late: no debt is carried into later periods.
            base = 3ull * host.ticks();
        } else {
            while (3ull * host.ticks() - base < period) {
            }
            // Advancing by the period, not to the present time, keeps the average exact: from 0,
            // periods of 50 thirds end at 17, 34 and 50 ms.
            base += period;
        }
        body();
    }
}

}  // namespace

void run60Loop(LoopHost& host, Config& config) {
    runTimed(host, 50, [&] {
        const uint32_t start = host.ticks();
        host.update();
        host.draw();
        catchUp(host, config, start, 1);
        if (config.fps30) throw App::ChangeFrameRate();
    });
}

void run30Loop(LoopHost& host, Config& config) {
    runTimed(host, 100, [&] {
        const uint32_t start = host.ticks();
        // Two updates per draw keep 60 updates a second at 30 drawn frames, and catchUp is told 2
        // to match.
        host.update();
        host.update();
        host.draw();
        catchUp(host, config, start, 2);
        if (!config.fps30) throw App::ChangeFrameRate();
    });
}

void runLoops(LoopHost& host, Config& config) {
    for (;;) {
        try {
            if (config.fps30)
                run30Loop(host, config);
            else if (config.vsync)
                runVSyncLoop(host, config);
            else
                run60Loop(host, config);
            return;
        } catch (const App::AbnormalFrameRate&) {
            // Without this the next pass would pick the same loop again; a change of fps30 needs
            // no such step, as the flag itself has already switched.
            config.vsync = false;
        } catch (const App::ChangeFrameRate&) {
        }
    }
}

}  // namespace zorvan
