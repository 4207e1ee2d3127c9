/*
 * Logs what the input clients ask of the screens and the match on the active Machine, so one
 * process can play several participants. The active pointer, the current game and the current
 * input client are process-wide, so activate() has to run before another machine's client is
 * driven. Snapshots pass from FakeGame::serialize to startGameFromStream, which must read the
 * fields in the order they were written.
 */
#include "FakeMatch.h"

#include <algorithm>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/IInputClient.h"

namespace nettest {

using namespace zorvan;

FakeServices& services() {
    static FakeServices s;
    return s;
}

// The game pointer is null until a match has been started or restored, so a machine still in the
// lobby clears the current game.
void Machine::activate() {
    services().active = this;
    setCurrentGame(game.get());
    setInputClient(client);
}

bool Machine::has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

FakeServices::FakeServices() {
    setNetServices(this);
    setShellServices(this);
}

FakeServices::~FakeServices() {
    setNetServices(nullptr);
    setShellServices(nullptr);
}

std::string FakeServices::getScoreName() {
    Machine* m = connecting.load() ? connecting.load() : active;
    return m ? m->name : std::string();
}

ulk::vector4 FakeServices::getScoreColor() {
    Machine* m = connecting.load() ? connecting.load() : active;
    return m ? m->color : ulk::vector4(0, 0, 0, 1);
}

// With no active machine the call is dropped. Entries are whole strings: SID 3 joining the wait
// list gives "wait+3", and has() needs that exact text.
void FakeServices::record(const std::string& call) {
    if (active) active->calls.push_back(call);
}

void FakeServices::addWaitingPlayer(int32_t sid) { record("wait+" + std::to_string(sid)); }
void FakeServices::removeWaitingPlayer(int32_t sid) { record("wait-" + std::to_string(sid)); }
void FakeServices::addChatMessage(const std::string& text) {
    if (active) active->chat.push_back(text);
}

void FakeServices::openFadeToGame(const GameSettings& settings) {
    record("fadeToGame");
    if (!active) return;
    active->started = settings;
    active->game.reset(new FakeGame());
    setCurrentGame(active->game.get());
}

void FakeGame::serialize(ulk::bostream& out) {
    ulk::writeInt32(out, frame);
    auto client = getInputClient();
    ulk::writeString(out, client->getStreamName());
    client->writeSessions(out);
}

// A name mismatch throws before any session is read, leaving the old match in place. A snapshot
// taken at frame 120 sets both restoredFrame and the new match's frame to 120.
void FakeServices::startGameFromStream(const std::shared_ptr<Deserializer>& blob) {
    record("fromStream");
    if (!active || !blob) return;
    int32_t frame = 0;
    std::string name;
    ulk::readInt32(*blob, frame);
    ulk::readString(*blob, name);
    auto client = getInputClient();
    if (!client || client->getStreamName() != name) throw Error("fake snapshot: another client");
    client->readSessions(*blob);
    active->restoredFrame = frame;
    active->game.reset(new FakeGame());
    active->game->frame = frame;
    setCurrentGame(active->game.get());
}

void FakeServices::playSound(const std::string& name, int channel) { record("sound " + name + " " + std::to_string(channel)); }
// Logged on the active machine, even if another one owns this match.
void FakeGame::addPlayer(int32_t sid) { services().record("addPlayer " + std::to_string(sid)); }
void FakeGame::removePlayer(int32_t sid) { services().record("removePlayer " + std::to_string(sid)); }
void FakeServices::openFadeToTitle() { record("fadeToTitle"); }
void FakeServices::openPausePanel() { record("pause"); }
void FakeServices::restartPauseTimer() { record("resume"); }

}  // namespace nettest
