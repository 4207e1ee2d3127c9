/*
 * Runs the horde match: waves 1 to 30 in turn, then a cleared or game over sequence that shows the
 * results and ends the game. process is the per-frame entry; it forgets a dead wave script and
 * passes control to the handler of the current state. play reads the missing script as a finished
 * wave and calls nextWave, which prepares the stage state before it creates the next script.
 * setState restarts the frame count that times both closing sequences.
 */
#include "zorvan/rule/HordeRule.h"

#include "ovo/text.h"
#include "ulk/text.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StageState.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/GameFactory.h"
#include "zorvan/core/Team.h"
#include "zorvan/rule/HordeWaves.h"
#include "zorvan/rule/Overlays.h"
#include "zorvan/rule/RuleServices.h"

namespace zorvan {
namespace rule {
namespace horde {

ZORVAN_REGISTER_OBJECT(Rule, "class zorvan::rule::horde::Rule");

namespace {
// Set by both constructors and cleared by the destructor; it points to the rule without owning it.
Rule* current = nullptr;
WaveMaker makers[15] = {};
}  // namespace

Rule* getCurrentRule() { return current; }

// An index outside 0 to 14 is ignored. Index 0 stands for waves 15 and 30, and a null maker brings
// the built-in wave back.
void setWaveMaker(int32_t index, WaveMaker maker) {
    if (index >= 0 && index < 15) makers[index] = maker;
}

IWave* createWave(int32_t wave) {
    // The fifteen scripts serve twice: wave 17 gives index 2, waves 15 and 30 give 0 and so the
    // default case. Adding 15 keeps a negative number in range, -1 becoming 14.
    const int32_t index = ((wave % 15) + 15) % 15;
    if (makers[index]) return makers[index]();
    switch (index) {
        case 1: return new Wave1();
        case 2: return new Wave2();
        case 3: return new Wave3();
        case 4: return new Wave4();
        case 5: return new Wave5();
        case 6: return new Wave6();
        case 7: return new Wave7();
        case 8: return new Wave8();
        case 9: return new Wave9();
        case 10: return new Wave10();
        case 11: return new Wave11();
        case 12: return new Wave12();
        case 13: return new Wave13();
        case 14: return new Wave14();
        default: return new Wave15();
    }
}

namespace {
// The wave before the first one played: a start from a replay or a peer
// beyond the last wave plays wave 30 alone, and one below the first plays
// from wave 1; anything else would never reach the end.
int32_t boundedStart(int32_t start) { return start < 0 ? 0 : start > 29 ? 29 : start; }
}  // namespace

Rule::Rule(int32_t start_)
    : state(PLAYING), start(boundedStart(start_)), wave(start), background(nullptr), script(nullptr), announce(nullptr),
      team(nullptr) {
    current = this;
    setDriftVelocity(0, -0.012f, 0);
    team = createTeam();
    // The order matters from here on. nextWave shows its number through announce, and it may
    // switch on the late phase, which the background's colours and the choice of music then read.
    // A start of 15 thus opens at wave 16 with the late look.
    announce = new WaveAnnounce();
    nextWave();
    background = new Background();
    playMusic(isLatePhase() ? "horde2.ogg" : "horde1.ogg");
}

Rule::~Rule() {
    // A newer rule may have taken the pointer already; it must not be cleared then.
    if (current == this) current = nullptr;
}

void Rule::serialize(ulk::bostream& out) const {
    RuleBase::serialize(out);
    ulk::writeInt32(out, state);
    ulk::writeInt32(out, start);
    ulk::writeInt32(out, wave);
    ulk::writeInt32(out, getObjectId(background));
    ulk::writeInt32(out, getObjectId(script));
    ulk::writeInt32(out, getObjectId(announce));
    ulk::writeInt32(out, getObjectId(team));
}

Rule::Rule(ulk::bistream& in)
    : RuleBase(in), state(PLAYING), start(0), wave(0), background(nullptr), script(nullptr), announce(nullptr),
      team(nullptr) {
    ulk::readInt32(in, state);
    ulk::readInt32(in, start);
    ulk::readInt32(in, wave);
    checkRead(in, "Rule::Rule()");
    // Background, script, announce and team, in the order serialize wrote them and
    // reconstructLinkage claims them.
    readObjectIds(in, 4);
    checkRead(in, "Rule::Rule()");
    // Only a whole record takes the pointer: a read that throws runs no
    // destructor that could clear it again.
    current = this;
}

void Rule::reconstructLinkage() {
    RuleBase::reconstructLinkage();
    background = ReconstructLinkage<Background>();
    script = ReconstructLinkage<IWave>();
    announce = ReconstructLinkage<WaveAnnounce>();
    team = ReconstructLinkage<ITeam>();
}

void Rule::draw() {
    if (state == PLAYING) drawRespawnList();
}

void Rule::addPlayer(PlayerInfoRef player) {
    updateServerComment();
    if (team && player) team->addPlayer(player->getSID());
}

void Rule::removePlayer(PlayerInfoRef player) {
    updateServerComment();
    if (team && player) team->removePlayer(player->getSID());
}

void Rule::updateServerComment() {
    IGame* game = getCurrentGame();
    if (!isHosting() || !game || game->getPlayerCount() == 0) return;
    registerServer(formatText("horde+%s+wave%d+%dplayers", getLevelName().c_str(), wave,
                              static_cast<int>(game->getPlayerCount())));
}

void Rule::nextWave() {
    ++wave;
    if (announce) announce->setWave(wave);
    // Seeded with the wave number before the script is created, so a given wave begins with the
    // same random sequence in every match.
    setStageGenerator(boost::intrusive_ptr<ulk::Random>(new ulk::Random(static_cast<uint32_t>(wave))));
    updateServerComment();
    // The flag lets the difficulty rise only once, by half the level's base value. Testing for a
    // wave above 15 rather than exactly 16 also covers matches that start later.
    if (wave > 15 && !isLatePhase()) {
        setLatePhase(true);
        setDifficulty(getDifficulty() + difficultyForLevel(currentLevel()) * 0.5f);
    }
    script = createWave(wave);
}

// Sorts the team's own records in place. Without a team only the heading is returned.
std::string Rule::resultText() {
    std::string text = "                result\n\n";
    if (!team) return text;
    team->sortByFractionKill();
    const uint32_t n = team->getRecordCount();
    for (uint32_t i = 0; i < n; ++i) {
        ITeam::RecordRef r = team->getRecord(i);
        if (!r) continue;
        text += formatText("%10s : %d destroy, %d death\n\n", r->getName().c_str(), r->getFractionKill(),
                           r->getDeath());
    }
    return text;
}

// The zeroed frame makes the numbers in showCleared and showGameOver count from the change of
// state.
void Rule::setState(int32_t s) {
    state = s;
    frame = 0;
}

void Rule::process(int32_t f) {
    // Has to come before play, which takes a null script as the sign that the wave is over.
    if (script && script->isDead()) script = nullptr;
    switch (state) {
        case PLAYING: play(); break;
        case CLEARED: showCleared(f); break;
        case GAME_OVER: showGameOver(f); break;
        default: break;
    }
}

void Rule::play() {
    IGame* game = getCurrentGame();
    const uint32_t n = game->getPlayerCount();
    int32_t alive = 0;
    for (uint32_t i = 0; i < n; ++i) {
        PlayerInfoRef p = game->getPlayer(i);
        if (p->getShip())
            ++alive;
        else if (p->getRespawnTime() == 0)
            p->setRespawnTime(static_cast<int32_t>(n) * 300 + 600);
    }
    if (alive == 0) {
        // Far longer than the 600 frames of the game over sequence, so nobody comes back while it
        // runs.
        for (uint32_t i = 0; i < n; ++i) game->getPlayer(i)->setRespawnTime(216000);
        setState(GAME_OVER);
    }
    if (!script) {
        // A restored wave past the last one ends the match as the last does.
        if (wave >= 30)
            setState(CLEARED);
        else
            nextWave();
    }
}

// The invincibility given at 300 outlasts the 1000 frames left until the game ends. The white fade
// comes before the result because the text is black; showGameOver pairs a dark fade with white
// text.
void Rule::showCleared(int32_t f) {
    IGame* game = getCurrentGame();
    switch (f) {
        case 300:
            destroyAllEnemies(*game->getThreadSpecificMethod());
            setPlayersInvincible(6000);
            if (background) background->stopWrapping();
            break;
        case 700: new FadeOut(ulk::vector4(1, 1, 1, 1)); break;
        case 850: new Result(ulk::toWideStringReplacing(resultText()), ulk::vector4(0, 0, 0, 1)); break;
        case 1300: game->endGame(); break;
        default: break;
    }
}

void Rule::showGameOver(int32_t f) {
    IGame* game = getCurrentGame();
    switch (f) {
        case 100: new FadeOut(ulk::vector4(0, 0, 0, 0.8f)); break;
        case 130: new Result(ulk::toWideStringReplacing(resultText()), ulk::vector4(1, 1, 1, 1)); break;
        case 600: game->endGame(); break;
        default: break;
    }
}

}  // namespace horde
}  // namespace rule

// Returns the wave before the first one played, so 0 means a match from wave 1; it is also the
// answer when no horde rule exists.
int32_t getStartWave() {
    rule::horde::Rule* r = rule::horde::getCurrentRule();
    return r ? r->getStart() : 0;
}

}  // namespace zorvan
