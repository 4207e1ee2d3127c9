/*
 * Runs full matches from a scripted pilot and turns them into comparable bytes. A Factory installs
 * itself and its devices globally; start() then creates the game with a local client, and step()
 * advances it. While the match runs, the devices answer with the word that the words function
 * gives for the current frame. snapshot() serializes the match, and masked() blanks the fields
 * that depend on real time, so that two snapshots can be compared.
 */
#include "zorvan/rule/support/RealMatch.h"

#include <cstring>
#include <memory>

#include "ulk/Camera.h"
#include "ulk/Light.h"
#include "ulk/bbuffer.h"
#include "ulk/streamio.h"
#include "zorvan/actors/Bloom.h"
#include "zorvan/actors/Fraction.h"
#include "zorvan/actors/Player.h"
#include "zorvan/actors/Player_Controler.h"
#include "zorvan/core/IInput.h"
#include "zorvan/core/TCache.h"
#include "zorvan/net/InputClientLocal.h"
#include "zorvan/rule/DeathmatchRule.h"
#include "zorvan/rule/HordeRule.h"
#include "zorvan/rule/TeamFortressRule.h"

namespace zorvan {
namespace realmatch {

uint16_t Devices::getKeyboardInput() {
    IGame* game = getCurrentGame();
    // Without a script or a current match there is no frame to ask about, so no button is pressed.
    return words && game ? words(game->getFrame()) : 0;
}

Factory::Factory() {
    devices.words = pilotWord;
    setGameFactory(this);
    setInputDevices(&devices);
}

Factory::~Factory() {
    // Each pointer is cleared just if it is still this factory's own, so one installed later
    // stays. The devices are a member and would otherwise leave a dangling pointer.
    if (getGameFactory() == this) setGameFactory(nullptr);
    if (getInputDevices() == &devices) setInputDevices(nullptr);
}

IRule* Factory::createHordeRule(int32_t startWave) { return new rule::horde::Rule(startWave); }
IRule* Factory::createDeathmatchRule(int32_t minutes) { return new rule::deathmatch::Rule(minutes); }
IRule* Factory::createTeamFortressRule(float strength) { return new rule::team_fortress::Rule(strength); }
GameObject* Factory::createBloom() { return new Bloom(); }
IPlayer* Factory::createPlayer(ISession& session) { return new Player(session, new Player_Controler(session)); }
GameObject* Factory::createFraction() { return TCache<Fraction>::getInstance().create(); }

uint16_t pilotWord(int32_t frame) {
    uint16_t w = inputButton(0);  // the main beam all the time
    // The direction changes every 40 frames and repeats after 160. Frame 95 gives phase 2, down,
    // and 95 % 90 = 5 adds button 1; frame 150 gives phase 3, left, with button 3.
    const int32_t phase = (frame / 40) % 4;
    w |= phase == 0 ? kInputUp : phase == 1 ? kInputRight : phase == 2 ? kInputDown : kInputLeft;
    if (frame % 90 < 30) w |= inputButton(1);  // lock-on and rays
    if (frame % 300 == 150) w |= inputButton(3);  // push
    return w;
}

boost::intrusive_ptr<Game> start(const GameSettings& settings) {
    setInputClient(std::make_shared<InputClientLocal>("pilot", ulk::vector4(0.5f, 1, 0, 1)));
    return createGame(settings);
}

void step(Game& game, int frames) {
    for (int i = 0; i < frames; ++i) {
        game.update();
        // Waiting here keeps the next update, or a snapshot taken after the loop, from overlapping
        // the asynchronous work.
        game.waitForAsyncUpdate();
    }
}

std::vector<char> snapshot(Game& game) {
    ulk::bbuffer out;
    game.serialize(out);
    return out.bytes();
}

std::vector<char> masked(Game& game) {
    std::vector<char> bytes = snapshot(game);
    // Walk to the fps sum: client name, sessions, billboard, camera, light,
    // player area, then the local SID and the frame.
    ulk::bbuffer in;
    in.bytes() = bytes;
    std::string name;
    ulk::readString(in, name);
    // A throwaway client whose job is to move the reader past the sessions, whose length varies.
    InputClientLocal sessions("", ulk::vector4());
    sessions.readSessions(in);
    in.seekRead(in.tellRead() + 64);
    ulk::PerspectiveCamera camera;
    camera.deserialize(in);
    ulk::Light light;
    light.deserialize(in);
    // Skips 16 bytes of player area and 8 for the local SID and frame. The walk follows the order
    // in which the match is written, so a field added before this point must be added here too.
    const size_t at = static_cast<size_t>(in.tellRead()) + 16 + 8;
    if (at + 8 <= bytes.size()) std::memset(bytes.data() + at, 0, 8);
    return bytes;
}

}  // namespace realmatch
}  // namespace zorvan
