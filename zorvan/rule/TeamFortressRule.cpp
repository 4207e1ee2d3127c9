/*
 * Runs a two-team match as a small state machine: play watches the cores, and once one has no life
 * left showResult follows a timetable that ends the game. The constructor builds teams,
 * fortresses, script and background, while a loaded rule gets its pointers back in
 * reconstructLinkage. process first drops pointers to dead cores and a dead script, and the later
 * steps read a null core as a fallen one. The inherited frame counter times the results, so the
 * change of state has to reset it.
 */
#include "zorvan/rule/TeamFortressRule.h"

#include <GL/glew.h>

#include <algorithm>

#include "ovo/text.h"
#include "ulk/text.h"
#include "ulk/MatrixSaver.h"
#include "zorvan/actors/Blocks.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/GameFactory.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/Team.h"
#include "zorvan/rule/Overlays.h"
#include "zorvan/rule/RuleServices.h"
#include "zorvan/rule/WavePatterns.h"

namespace zorvan {
namespace rule {
namespace team_fortress {

ZORVAN_REGISTER_OBJECT(Rule, "class zorvan::rule::team_fortress::Rule");
ZORVAN_REGISTER_OBJECT(Wave1, "class zorvan::rule::team_fortress::Wave1");

// blockRain can return null, so the charge is doubled just for a block it hands back.
void Wave1::process(int32_t a) {
    // Blocks here pay their breaker twice the usual charge.
    if (MediumBlock* m = blockRain(a, 25, 320, 600, &mediumBlock)) m->chargeBonus *= 2;
    if (MediumBlock* l = blockRain(a, 110, 180, 600, &largeBlock)) l->chargeBonus *= 2;
}

Rule::Rule(float strength) : background(nullptr), teams{nullptr, nullptr}, cores{nullptr, nullptr}, script(nullptr),
                             state(PLAYING) {
    if (IGame* game = getCurrentGame()) game->setPlayerArea(ulk::vector2(200, 170), ulk::vector2(-200, -170));
    setGlobalsBox2(ulk::Box(ulk::vector4(583, 456, 100, 1)));
    setDriftVelocity(0, -0.012f, 0);
    setGlobalsBox1(ulk::Box(ulk::vector4(1000, 1000, 1000, 1)));
    // The teams must exist before the fortresses are assigned to them. Index 0 or 1 means the same
    // side throughout: its team, its core and its start position at x -200 or 200.
    teams[0] = createTeam();
    teams[1] = createTeam();
    for (int i = 0; i < 2; ++i) {
        Fortress* f = Fortress::build(i == 0, strength);
        f->setTeam(teams[i]);
        cores[i] = f->getCore();
    }
    script = new Wave1();
    playMusic("vs.ogg");
    background = new Background();
}

// Object pointers are written as ids. The order here has to match both the reading constructor and
// reconstructLinkage.
void Rule::serialize(ulk::bostream& out) const {
    RuleBase::serialize(out);
    ulk::writeInt32(out, state);
    ulk::writeInt32(out, getObjectId(background));
    writeObjectIds(out, teams);
    writeObjectIds(out, cores);
    ulk::writeInt32(out, getObjectId(script));
}

Rule::Rule(ulk::bistream& in)
    : RuleBase(in), background(nullptr), teams{nullptr, nullptr}, cores{nullptr, nullptr}, script(nullptr),
      state(PLAYING) {
    ulk::readInt32(in, state);
    checkRead(in, "Rule::Rule()");
    // Six ids: one background, two teams, two cores and one script.
    readObjectIds(in, 6);
    checkRead(in, "Rule::Rule()");
}

// The calls take the ids in the order they were written, so swapping two of them would link the
// wrong objects. Cores and script may come back null, as they do after they have died.
void Rule::reconstructLinkage() {
    RuleBase::reconstructLinkage();
    background = ReconstructLinkage<Background>();
    for (ITeam*& t : teams) t = ReconstructLinkage<ITeam>();
    for (Fortress::Core*& c : cores) c = ReconstructLinkage<Fortress::Core>();
    script = ReconstructLinkage<IWave>();
    // Every step reads both teams.
    if (!teams[0] || !teams[1]) throw Error("Rule::reconstructLinkage() : team missing");
}

// The smaller team gets the player and a tie goes to team 0: with 1 and 0 records the next one
// joins team 1. The server comment is refreshed even for a null player.
void Rule::addPlayer(PlayerInfoRef player) {
    updateServerComment();
    if (!player) return;
    if (teams[1]->getRecordCount() < teams[0]->getRecordCount()) {
        teams[1]->addPlayer(player->getSID());
        player->setPosition(ulk::vector4(200, 0, 0, 1));
    } else {
        teams[0]->addPlayer(player->getSID());
        player->setPosition(ulk::vector4(-200, 0, 0, 1));
    }
}

void Rule::removePlayer(PlayerInfoRef player) {
    updateServerComment();
    if (!player) return;
    if (ITeam* team = findTeamBySID(player->getSID())) team->removePlayer(player->getSID());
}

void Rule::updateServerComment() {
    IGame* game = getCurrentGame();
    if (!isHosting() || !game) return;
    // With three players the text ends in "+3players".
    registerServer(formatText("team_fortress+%s+%dplayers", getLevelName().c_str(),
                              static_cast<int>(game->getPlayerCount())));
}

// A missing core counts as 0, so play treats a core that is gone like one without life.
float Rule::coreLife(int i) const { return cores[i] ? cores[i]->getLife() : 0.0f; }

// Dead pointers are dropped before either state runs. The state is tested once per frame, so the
// results start on the frame after play switches to them.
void Rule::process(int32_t f) {
    if (script && script->isDead()) script = nullptr;
    for (Fortress::Core*& c : cores)
        if (c && c->isDead()) c = nullptr;
    if (state == PLAYING)
        play();
    else if (state == RESULTS)
        showResult(f);
}

void Rule::play() {
    IGame* game = getCurrentGame();
    const uint32_t n = game->getPlayerCount();
    for (uint32_t i = 0; i < n; ++i) {
        PlayerInfoRef p = game->getPlayer(i);
        if (p->getShip()) continue;
        // 0 is taken as no countdown yet and starts one of 600, shown as 10s. At 10 the player is
        // put back on their team's side.
        if (p->getRespawnTime() == 0)
            p->setRespawnTime(600);
        else if (p->getRespawnTime() == 10)
            p->setPosition(teams[0]->hasRecord(p->getSID()) ? ulk::vector4(-200, 0, 0, 1) : ulk::vector4(200, 0, 0, 1));
    }
    const bool alive0 = coreLife(0) > 0;
    const bool alive1 = coreLife(1) > 0;
    if (alive0 && alive1) return;
    state = RESULTS;
    // onUpdate raises this to 1 after process returns, and showResult does its one-time work at f
    // == 1.
    frame = 0;
    // The winner's core must not fall during the results.
    if (alive0 != alive1) {
        // If both cores fall in the same frame there is no survivor and nothing is made
        // invincible.
        Fortress::Core* survivor = alive0 ? cores[0] : cores[1];
        if (survivor) survivor->invincible = true;
    }
}

// The outcome is read from which core pointers are null. The draw has to be tested first, or a
// single-core test would claim it. With core 1 gone, a player of team 0 reads "you win!" and
// anyone else, a viewer without a team included, "you lose...".
std::string Rule::resultText() const {
    IGame* game = getCurrentGame();
    const ITeam* local = game ? findTeamBySID(game->getLocalPlayerSID()) : nullptr;
    const char* win = "                you win!\n\n";
    const char* lose = "                you lose...\n\n";
    std::string text;
    if (!cores[0] && !cores[1])
        text = "                draw\n\n";
    else if (!cores[1])
        text = local == teams[0] ? win : lose;
    else if (!cores[0])
        text = local == teams[1] ? win : lose;
    else
        text = lose;
    for (int t = 0; t < 2; ++t) {
        text += formatText("team%d\n\n", t + 1);
        const uint32_t n = teams[t]->getRecordCount();
        for (uint32_t i = 0; i < n; ++i) {
            ITeam::RecordRef r = teams[t]->getRecord(i);
            if (!r) continue;
            text += formatText("%10s : %d kill, %d death\n", r->getName().c_str(), r->getPlayerKill(), r->getDeath());
        }
        text += "\n";
    }
    return text;
}

// f rises by one per frame, so the equality tests fire once each: clearing at 1, the table at 700
// and the end at 1200.
void Rule::showResult(int32_t f) {
    IGame* game = getCurrentGame();
    const uint32_t n = game->getPlayerCount();
    for (uint32_t i = 0; i < n; ++i) {
        PlayerInfoRef p = game->getPlayer(i);
        // Written again on each frame, which keeps the countdown high so that players without a
        // ship stay out.
        if (!p->getShip()) p->setRespawnTime(9999);
    }
    IThreadSpecificMethod* method = game->getThreadSpecificMethod();
    if (f == 1) {
        setPlayersInvincible(9999);
        // Works on a copy, so changes to the game's object list can't disturb the loop. Both
        // cores, dead objects and those without the 0x02 kind bit are skipped.
        const std::vector<GameObject*> objects = game->getObjects();
        for (GameObject* o : objects) {
            if (!(o->getKind() & 0x02) || o == cores[0] || o == cores[1] || o->isDead()) continue;
            method->sendDestroyMessage(nullptr, o, 1);
        }
        killObject(script);
    }
    // 500 is not a multiple of 40, so the first ship goes at 520, then 560, 600 and so on. The
    // break limits this to one ship per losing team each time; after a draw both teams lose ships.
    if (f >= 500 && f % 40 == 0) {
        // The losers' ships blow up one by one.
        for (int t = 0; t < 2; ++t) {
            if (cores[t]) continue;
            const uint32_t records = teams[t]->getRecordCount();
            for (uint32_t i = 0; i < records; ++i) {
                if (IPlayer* ship = teams[t]->getPlayerShip(i)) {
                    method->sendDestroyMessage(nullptr, ship, 0);
                    break;
                }
            }
        }
    }
    if (f == 700) {
        // The text is fixed at this frame; kills made later don't appear in the table.
        const std::wstring text = ulk::toWideStringReplacing(resultText());
        new Black();
        new Result(text);
    }
    if (f == 1200) game->endGame();
}

void Rule::draw() {
    if (state == PLAYING) drawRespawnList();
    for (Fortress::Core* c : cores)
        if (c && c->getLife() > 0) drawCoreLife(c);
}

void Rule::drawCoreLife(Fortress::Core* core) {
    ulk::vector2 s(0, 0);
    projectToScreen(core->getPosition(), s);
    // The clamp keeps the bar within reach of the screen's sides: a core projected to x 700 is
    // moved to 610, which puts the 60-unit bar at 580 to 640.
    const float sx = std::min(std::max(s.x, 25.0f), 610.0f);
    const float sy = std::min(std::max(s.y, -5.0f), 440.0f);
    const float left = sx - 30;
    const float top = sy + 50;
    glColor4f(0, 0, 0, 0.5f);
    drawScreenQuad(ulk::vector2(0, 0), ulk::vector2(1, 1), ulk::vector2(left, top), ulk::vector2(left + 60, top + 6));
    const ulk::vector4& c = core->barColor;
    glColor4f(c.x, c.y, c.z, c.w);
    const float full = core->getFullLife();
    // 50 of 200 life gives a length of 15, filled from left + 1 to left + 14 inside the dark
    // frame. A full life of 0 gives length 0 instead of a division by zero.
    const float length = full > 0 ? core->getLife() / full * 60.0f : 0.0f;
    drawScreenQuad(ulk::vector2(0, 0), ulk::vector2(1, 1), ulk::vector2(left + 1, top + 1),
                   ulk::vector2(left + length - 1, top + 5));
    // Back to white, so the bar's colour doesn't tint what is drawn next.
    glColor4f(1, 1, 1, 1);
}

}  // namespace team_fortress
}  // namespace rule
}  // namespace zorvan
