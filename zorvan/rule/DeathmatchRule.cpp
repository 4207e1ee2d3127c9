/*
 * Runs a timed match in which each player is a team of one. Wave1 repeats a 10000-frame script of
 * enemies, while Rule moves one way from PLAYING to RESULTS when the limit is reached.
 * Rule::process() passes each frame to play() or showResult(), and resetting the frame counter
 * between them starts the result sequence at its beginning. Background and script are objects Rule
 * points to, stored as ids in the stream and linked again after loading.
 */
#include "zorvan/rule/DeathmatchRule.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>

#include "ovo/text.h"
#include "ulk/text.h"
#include "ulk/MatrixSaver.h"
#include "zorvan/actors/SpawnFactory.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/GameFactory.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StageState.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/Team.h"
#include "zorvan/rule/Overlays.h"
#include "zorvan/rule/RuleDraw.h"
#include "zorvan/rule/RuleServices.h"
#include "zorvan/rule/WavePatterns.h"

namespace zorvan {
namespace rule {
namespace deathmatch {

ZORVAN_REGISTER_OBJECT(Rule, "class zorvan::rule::deathmatch::Rule");
ZORVAN_REGISTER_OBJECT(Wave1, "class zorvan::rule::deathmatch::Wave1");

void Wave1::process(int32_t a) {
    blockRain(a, 25, 300, 600, &mediumBlock);
    blockRain(a, 80, 220, 600, &largeBlock);
    // Hits every 125 frames with alternating sides: 1125 gives side -1, 1250 gives side 1, and so
    // on up to 2500.
    if (a >= 1001 && a <= 2500 && (a % 250 == 0 || a % 250 == 125)) {
        // Mine platforms from the right, then mirrored from the left.
        const float side = a % 250 == 0 ? 1.0f : -1.0f;
        minePlatform(side);
    }
    if (window(a, 3000, 4500, 250)) {
        // At 3000 the quotient is 12 and formation A comes; at 3250 it is 13 and B comes.
        if ((a / 250) % 2 == 0)
            zabFormationA();
        else
            zabFormationB();
    }
    // The hits are 5175, 5400, 5625, 5850, 6075 and 6300, starting with side -1.
    if (a >= 5001 && a <= 6500 && (a % 450 == 0 || a % 450 == 225)) {
        // These take the spin first and the height last.
        const double side = a % 450 == 0 ? 1 : -1;
        // Drawn into locals because C++ does not fix the order in which call arguments are
        // evaluated. Reordering these lines would give the same random numbers to other
        // parameters.
        const double s1 = drawStageRandom();
        const double s2 = drawStageRandom();
        const double s3 = drawStageRandom();
        spawnRushFighterHatches(at(650 * side, 250 * s3 - 50), at(-1.2 * side, 1.2 * 0.4 * s2),
                                static_cast<float>(0.6 * s1));
    }
    if (window(a, 7000, 8500, 600)) {
        spawnHeavyFighterStraight(at(800, 350), LEFT);
        spawnHeavyFighterStraight(at(800, -350), LEFT);
        spawnHeavyFighterStraight(at(-800, 110), RIGHT);
        spawnHeavyFighterStraight(at(-800, -110), RIGHT);
    }
    if (a == 9000 || a == 9500) {
        spawnWeakIteratorDefense(at(300, -1100), UP);
        spawnWeakIteratorDefense(at(-300, -1100), UP);
    }
    // Over again: the next frame seen is 1, so the period is 10000.
    if (a == 10000) count = 0;
}

namespace {
// In 64 bits: any int minutes give a limit, at worst the largest frame count.
int32_t limitFor(int32_t minutes) {
    // A minute is 3600 frames, so 10 minutes give 36000. At 600000 minutes the product,
    // 2160000000, no longer fits an int32_t and is cut to INT32_MAX.
    const int64_t frames = static_cast<int64_t>(minutes) * 3600;
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, frames)));
}
}  // namespace

Rule::Rule(int32_t minutes) : background(nullptr), script(nullptr), limit(limitFor(minutes)), state(PLAYING) {
    if (IGame* game = getCurrentGame()) game->setPlayerArea(ulk::vector2(100, 170), ulk::vector2(-100, -170));
    setGlobalsBox2(ulk::Box(ulk::vector4(483, 456, 100, 1)));
    setDriftVelocity(0, -0.012f, 0);
    script = new Wave1();
    playMusic("vs.ogg");
    background = new Background();
}

// The list holds plain pointers, so clearing it deletes no team.
Rule::~Rule() { teams.clear(); }

void Rule::serialize(ulk::bostream& out) const {
    RuleBase::serialize(out);
    ulk::writeInt32(out, limit);
    ulk::writeInt32(out, state);
    // The background's id goes before the script's; reconstructLinkage() asks for them in the same
    // order.
    ulk::writeInt32(out, getObjectId(background));
    ulk::writeInt32(out, getObjectId(script));
    writeObjectIdVector(out, teams);
}

Rule::Rule(ulk::bistream& in) : RuleBase(in), background(nullptr), script(nullptr), limit(0), state(PLAYING) {
    ulk::readInt32(in, limit);
    ulk::readInt32(in, state);
    checkRead(in, "Rule::Rule()");
    // Two ids, for background and script. Both pointers stay null until reconstructLinkage() runs.
    readObjectIds(in, 2);
    readObjectIdVector(in, teams);
    checkRead(in, "Rule::Rule()");
}

void Rule::reconstructLinkage() {
    RuleBase::reconstructLinkage();
    background = ReconstructLinkage<Background>();
    script = ReconstructLinkage<IWave>();
    relinkObjectVector(teams);
    // A team list with holes would reach the result table as null.
    teams.erase(std::remove(teams.begin(), teams.end(), nullptr), teams.end());
}

void Rule::addPlayer(PlayerInfoRef player) {
    updateServerComment();
    if (!player) return;
    // One new team per player, which is why resultText() needs only record 0 of each.
    Team* team = createTeam();
    team->addPlayer(player->getSID());
    teams.push_back(team);
}

void Rule::removePlayer(PlayerInfoRef player) {
    updateServerComment();
    if (!player) return;
    ITeam* team = findTeamBySID(player->getSID());
    std::vector<ITeam*>::iterator it = std::find(teams.begin(), teams.end(), team);
    // Once off the list, the player's team no longer appears in the result table.
    if (team && it != teams.end()) teams.erase(it);
}

void Rule::updateServerComment() {
    IGame* game = getCurrentGame();
    if (!isHosting() || !game) return;
    registerServer(formatText("deathmatch+%s+%dplayers", getLevelName().c_str(),
                              static_cast<int>(game->getPlayerCount())));
}

std::string Rule::timeText() const {
    // A limit from a snapshot may be anything: the difference in 64 bits.
    const int64_t left = static_cast<int64_t>(limit) - frame;
    const int32_t r = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(left, 0), INT32_MAX));
    // With limit 36000 at frame 5430, 30570 frames are left: 8 minutes, and 509 seconds modulo 60
    // is 29, so "time 8:29". Past the limit it stays at 0:00.
    return formatText("time %d:%02d", r / 3600, (r / 60) % 60);
}

std::string Rule::resultText() {
    // Sorts the member list itself, not a copy; teams that compare equal keep their relative
    // order.
    std::stable_sort(teams.begin(), teams.end(), comparePlayerScore);
    std::string text = "                result\n\n";
    for (ITeam* team : teams) {
        ITeam::RecordRef r = team->getRecord(0);
        if (!r) continue;
        text += formatText("%10s : %d kill, %d death\n\n", r->getName().c_str(), r->getPlayerKill(), r->getDeath());
    }
    return text;
}

void Rule::draw() {
    if (state != PLAYING) return;
    drawRespawnList();
    ulk::ScreenMatrixSaver saver(640, 480);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    drawScreenText(ovo::toWString(timeText()), 290, 20);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

void Rule::process(int32_t f) {
    // Forgets a dead script first, so that the code below, which may pass it to killObject(), does
    // not use a stale pointer.
    if (script && script->isDead()) script = nullptr;
    if (state == PLAYING)
        play(f);
    else if (state == RESULTS)
        showResult(f);
}

void Rule::play(int32_t f) {
    if (f > 0 && f % 3600 == 0) setDifficulty(getDifficulty() + difficultyForLevel(currentLevel()) * 0.1f);
    IGame* game = getCurrentGame();
    const uint32_t n = game->getPlayerCount();
    for (uint32_t i = 0; i < n; ++i) {
        PlayerInfoRef p = game->getPlayer(i);
        // Only a respawn time of 0 starts the 600-frame wait, so a wait already running is not
        // restarted.
        if (!p->getShip() && p->getRespawnTime() == 0) p->setRespawnTime(600);
    }
    // One frame past three minutes. The equality sets it once, and the background's colour shift
    // follows from it. A match of three minutes or less ends before this frame.
    if (f == 10801) setLatePhase(true);
    // With >=, a zero or negative limit ends play on the first frame handled here. Clearing the
    // frame counter lets showResult() meet its step at frame 1.
    if (f >= limit) {
        state = RESULTS;
        frame = 0;
    }
}

void Rule::showResult(int32_t f) {
    IGame* game = getCurrentGame();
    const uint32_t n = game->getPlayerCount();
    for (uint32_t i = 0; i < n; ++i) {
        PlayerInfoRef p = game->getPlayer(i);
        // Set again on each frame for players without a ship, and far longer than the 700 frames
        // this phase lasts.
        if (!p->getShip()) p->setRespawnTime(9999);
    }
    if (f == 1) {
        // Players are shielded and the field is cleared on the first frame; the script is killed
        // too, so it adds no new enemies behind the result.
        setPlayersInvincible(9999);
        destroyAllEnemies(*game->getThreadSpecificMethod());
        killObject(script);
    } else if (f == 200) {
        // The table is built only now, so kills and deaths recorded up to frame 200 still count.
        // It then has 500 frames before the game ends.
        const std::wstring text = ulk::toWideStringReplacing(resultText());
        new Black();
        new Result(text);
    } else if (f == 700) {
        game->endGame();
    }
}

}  // namespace deathmatch
}  // namespace rule
}  // namespace zorvan
