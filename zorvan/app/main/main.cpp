#include <SDL.h>

#include <exception>

#include "platform/ErrorReport.h"
#include "zorvan/app/App.h"
#include "zorvan/app/Startup.h"

int main(int argc, char** argv) {
    zorvan::ignoreFileSizeLimitSignal();
    zorvan::waitForSiblingPrograms();
    zorvan::installNewUpdater();
    zorvan::removeAbandonedSaves();
    try {
        zorvan::createApp(argc, argv)->run();
    } catch (const std::exception& e) {
        // A start that failed (no display, no audio, no font) is reported
        // as a failure to whoever started the game.
        platform::reportError(e.what());
        return 1;
    }
    return 0;
}
