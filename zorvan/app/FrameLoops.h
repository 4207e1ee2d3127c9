#pragma once
#include <cstdint>

namespace zorvan {

class Config;

// What the fixed-step loops drive: the application, or a test's stand-in
// with its own clock.
class LoopHost {
public:
    virtual ~LoopHost() {}
    // Milliseconds.
    virtual uint32_t ticks() = 0;
    virtual void update() = 0;
    virtual void draw() = 0;
    virtual bool isQuitting() = 0;
    // Frames drawn in the last whole second.
    virtual int32_t getFrameRate() = 0;
};

// Runs the loop the settings name until one returns by quit; a loop ended by
// a frame-rate signal is chosen again (AbnormalFrameRate turns "vsync" off).
void runLoops(LoopHost& host, Config& config);
// Each leaves by App::AbnormalFrameRate or App::ChangeFrameRate, or returns
// on quit.
void runVSyncLoop(LoopHost& host, Config& config);
void run60Loop(LoopHost& host, Config& config);
void run30Loop(LoopHost& host, Config& config);
// After a period's `done` updates and its draw: with "frameskip" on and the
// period late, at most two extra updates. Returns the extra updates run.
int catchUp(LoopHost& host, const Config& config, uint32_t start, int done);

}  // namespace zorvan
