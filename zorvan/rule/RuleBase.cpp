/*
 * Drives a match rule and its stage scripts by handing a counter to process and then raising it,
 * and supplies the helpers the modes share. A rule needs a current game before it is built, since
 * it adds itself there. Saving and loading use one fixed field order, so serialize and the reading
 * constructors must change together. The respawn list is built by respawnLines and painted by
 * drawRespawnList; scripts end through killObject, which asks for a kill by message.
 */
#include "zorvan/rule/RuleBase.h"

#include <GL/glew.h>

#include <algorithm>

#include "ovo/App.h"
#include "ovo/Draw.h"
#include "ovo/text.h"
#include "ulk/text.h"
#include "ulk/MatrixSaver.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/ITeam.h"
#include "zorvan/core/StageState.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/Team.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/core/TypeName.h"
#include "zorvan/rule/RuleDraw.h"

namespace zorvan {
namespace rule {

ZORVAN_REGISTER_TYPE_NAME(RuleBase, "class zorvan::rule::RuleBase");
ZORVAN_REGISTER_TYPE_NAME(IWave, "class zorvan::rule::IWave");

RuleBase::RuleBase() : frame(0) {
    IGame* game = getCurrentGame();
    if (!game) throw Error("RuleBase::RuleBase() : no current game");
    game->addObject(this);
    setLatePhase(false);
    setStageGenerator(boost::intrusive_ptr<ulk::Random>(new ulk::Random(0)));
}

RuleBase::~RuleBase() {
    setLatePhase(false);
    setStageGenerator(nullptr);
}

// Without a generator two zeros are written, so the stream keeps its layout for the reading
// constructor.
void RuleBase::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, frame);
    ulk::writeBool(out, isLatePhase());
    const ulk::Random* r = getStageGenerator();
    ulk::writeInt32(out, r ? r->getSeed() : 0u);
    ulk::writeInt32(out, r ? r->getDrawCount() : 0u);
}

// The late flag is applied after checkRead, while the seed and draw count are left for the
// generator to read itself. The local reference keeps the generator at hand after it has been
// installed.
RuleBase::RuleBase(ulk::bistream& in) : Base(in), frame(0) {
    ulk::readInt32(in, frame);
    boost::intrusive_ptr<ulk::Random> generator(new ulk::Random(0));
    setStageGenerator(generator);
    bool late = false;
    ulk::readBool(in, late);
    checkRead(in, "RuleBase::RuleBase()");
    setLatePhase(late);
    if (!generator->deserialize(in) || in.readFailed()) throw Error("RuleBase::RuleBase() : bad stage generator");
}

std::string RuleBase::describe() const { return Base::describe() + formatText("  frame: %d\n", frame); }

void RuleBase::onUpdate(UpdateMessage*) {
    process(frame);
    ++frame;
}

std::vector<RuleBase::RespawnLine> RuleBase::respawnLines() {
    std::vector<RespawnLine> lines;
    IGame* game = getCurrentGame();
    if (!game) return lines;
    std::vector<PlayerInfoRef> dead;
    const uint32_t n = game->getPlayerCount();
    for (uint32_t i = 0; i < n; ++i) {
        PlayerInfoRef p = game->getPlayer(i);
        if (p && !p->getShip()) dead.push_back(p);
    }
    // A stable sort keeps players with equal countdowns in the game's player order, so their lines
    // don't swap places from frame to frame.
    std::stable_sort(dead.begin(), dead.end(), comparePlayerInfo);
    const int32_t local = game->getLocalPlayerSID();
    ITeam* localTeam = findTeamBySID(local);
    for (const PlayerInfoRef& p : dead) {
        RespawnLine line;
        // Integer division rounds down: 600 gives "10s", 119 gives "1s" and 59 already gives "0s".
        line.text = formatText("%s: respawn %ds", p->getName().c_str(), p->getRespawnTime() / 60);
        // The local player is tested first, because their own team has a record of them too.
        // Without a local team the remaining players get the reddish colour.
        if (p->getSID() == local)
            line.color = ulk::vector4(1, 1, 1, 1);
        else if (localTeam && localTeam->hasRecord(p->getSID()))
            line.color = ulk::vector4(0.4f, 0.4f, 1, 1);
        else
            line.color = ulk::vector4(1, 0.4f, 0.4f, 1);
        lines.push_back(line);
    }
    return lines;
}

void RuleBase::drawRespawnList() {
    const std::vector<RespawnLine> lines = respawnLines();
    ulk::ScreenMatrixSaver saver(640, 480);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    for (size_t i = 0; i < lines.size(); ++i) {
        const RespawnLine& line = lines[i];
        glColor4f(line.color.x, line.color.y, line.color.z, line.color.w);
        // Lines are 15 units apart: the first starts at y 25, the third at 55.
        const float y = 25.0f + 15.0f * static_cast<float>(i);
        drawDefaultText(ulk::toWideStringReplacing(line.text), ovo::Rect(645, 5, y, y + 480), 1);
        glColor4f(1, 1, 1, 1);
    }
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

void IWave::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, count);
}

IWave::IWave(ulk::bistream& in) : Base(in), count(0) {
    ulk::readInt32(in, count);
    checkRead(in, "IWave::IWave()");
}

void IWave::onUpdate(UpdateMessage*) {
    process(count);
    ++count;
}

void IWave::end() { killObject(this); }

// 5 kills and 2 deaths come before 5 kills and 3 deaths. Equal pairs give false both ways, as a
// sort predicate must.
bool comparePlayerScore(const ITeam* a, const ITeam* b) {
    if (a->getPlayerKill() != b->getPlayerKill()) return a->getPlayerKill() > b->getPlayerKill();
    return a->getDeath() < b->getDeath();
}

bool comparePlayerInfo(const PlayerInfoRef& a, const PlayerInfoRef& b) {
    return a->getRespawnTime() < b->getRespawnTime();
}

// Clamping keeps the index inside the table: -1 gives 10, 7 gives 90.
float difficultyForLevel(int32_t level) {
    static const float table[5] = {10, 18, 30, 48, 90};
    if (level < 0) level = 0;
    if (level > 4) level = 4;
    return table[level];
}

int32_t currentLevel() {
    IGame* game = getCurrentGame();
    return game ? game->getLevel() : 0;
}

// The object's own message channel is preferred and the game's is the fallback; with neither,
// nothing is sent. The object isn't deleted here, so callers may still hold a valid pointer after
// the call.
void killObject(GameObject* object) {
    if (!object || object->isDead()) return;
    IThreadSpecificMethod* method = object->getThreadSpecificMethod();
    if (!method) {
        IGame* game = getCurrentGame();
        method = game ? game->getThreadSpecificMethod() : nullptr;
    }
    if (method) method->sendKillMessage(nullptr, object);
}

void playMusic(const std::string& name) {
    if (IResource* resource = getActorResource()) {
        boost::intrusive_ptr<IMusic> music = resource->getMusic(name);
        if (music) music->play(-1);
    }
}

}  // namespace rule
}  // namespace zorvan
