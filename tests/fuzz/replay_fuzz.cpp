// Replay file over untrusted bytes, as it lies on disk (gzip): read as the
// game's loader reads it (FadeToGameWindow::loadReplay), then the match it
// makes is stepped as the game panel steps it, a bounded number of frames.
// A bad file raises zorvan::Error and nothing else; a read one plays.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "fuzz/file_fuzz.h"

#include "ulk/gzbstream.h"
#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/GameSettings.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/net/InputClientReplay.h"
#include "zorvan/rule/support/RealMatch.h"

namespace {

// Frames a read replay is stepped: past the end of the short seeds, where
// the match pauses itself, and through the joins and leaves they hold.
constexpr int kFrames = 150;

void check(bool ok) {
    if (!ok) std::abort();
}

// The loader's steps: version, settings, average frame rate, sessions,
// within the bound of a whole replay file; any failure is the format error.
void loadReplay(zorvan::GameSettings& settings) {
    ulk::gzbstream in(settings.file, "rb");
    if (in.fail()) throw zorvan::Error("cannot open the replay");
    in.setReadLimit(zorvan::InputClientReplay::kMaxFileBytes);
    std::shared_ptr<zorvan::InputClientReplay> replay;
    try {
        int32_t version = 0;
        ulk::readValue(in, version);
        if (in.readFailed() || version != 101) throw zorvan::Error("bad replay");
        zorvan::GameSettings::read(settings, in);
        int32_t averageFrameRate = 0;
        ulk::readValue(in, averageFrameRate);
        if (in.readFailed()) throw zorvan::Error("bad replay");
        replay = std::make_shared<zorvan::InputClientReplay>(in);
    } catch (const std::exception&) {
        throw zorvan::Error("bad replay");
    }
    zorvan::resetInputClient();
    zorvan::setInputClient(replay);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 22)) return 0;
    static zorvan::realmatch::Factory factory;
    static const fuzz::FuzzFile file("replay.dat");
    file.write(data, size);
    zorvan::GameSettings settings;
    settings.file = file.path();
    boost::intrusive_ptr<zorvan::Game> game;
    try {
        loadReplay(settings);
        game = zorvan::createGame(settings);
    } catch (const zorvan::Error&) {
        check(zorvan::getCurrentGame() == nullptr);
    }
    if (game) {
        check(zorvan::isReplay());
        try {
            zorvan::realmatch::step(*game, kFrames);
        } catch (const zorvan::Error&) {
        }
        game.reset();
    }
    zorvan::resetInputClient();
    return 0;
}
