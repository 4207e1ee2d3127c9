/*
 * Keeps the stage's shared values in one current Globals object, reached through a file-level
 * pointer. Both constructors make the new object current, one with starting values and one from a
 * stream, and the destructor hands the pointer back or clears it. A list of living objects lets
 * that hand-back be checked. The free functions at the end all go through getInstance.
 */
#include "zorvan/core/Globals.h"

#include <algorithm>
#include <vector>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(Globals, "class zorvan::Globals");

namespace {

Globals* instance = nullptr;

// Every Globals alive, so that a pointer handed back on destruction never
// names one that is gone.
std::vector<Globals*>& liveGlobals() {
    // Built on the first call, so it is ready even if a Globals is made during static
    // initialization.
    static std::vector<Globals*> live;
    return live;
}

// Compares addresses without following g, so asking about a destroyed object is allowed; null
// gives false.
bool isLive(Globals* g) {
    const std::vector<Globals*>& live = liveGlobals();
    return g && std::find(live.begin(), live.end(), g) != live.end();
}

}  // namespace

Globals* Globals::getInstance() {
    if (instance) return instance;
    IGame* game = getCurrentGame();
    if (!game) throw Error("Globals::getInstance() : no current game");
    if (!game->isUpdating())
        throw Error("Globals::getInstance() : first use outside the frame step");
    // The constructor stores the pointer in instance itself, so the result of new is not needed
    // here.
    new Globals();
    return instance;
}

Globals* Globals::peekInstance() { return instance; }

float Globals::getDifficultyForLevel(int level) {
    static const float table[5] = {10, 18, 30, 48, 90};
    // The level comes with the start settings, from a peer or a replay.
    if (level < 0) level = 0;
    // Out-of-range levels take the nearest entry: -3 gives 10, 2 gives 30 and 9 gives 90.
    if (level > 4) level = 4;
    return table[level];
}

Globals::Globals() : difficulty(0), replaced(nullptr) {
    ++ref;
    // May throw when there is no current game, so it runs before the object is listed or made
    // current; a failed construction then leaves no pointer to it behind.
    reset();
    liveGlobals().push_back(this);
    instance = this;
}

Globals::~Globals() {
    std::vector<Globals*>& live = liveGlobals();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // A snapshot's Globals has taken the pointer before the old one goes:
    // leave it alone then.
    if (instance == this) instance = isLive(replaced) ? replaced : nullptr;
}

// The reading constructor must take the fields in exactly this order. stagePosition and replaced
// are not written.
void Globals::serialize(ulk::bostream& out) const {
    LayerBase::serialize(out);
    ulk::writeVector4(out, drift);
    ulk::writeVector4(out, scroll);
    ulk::writeMatrix44(out, stageMatrix);
    ulk::writeMatrix44(out, secondMatrix);
    ulk::writeBox(out, playBox);
    ulk::writeRect(out, playRect);
    ulk::writeInt32(out, difficulty);
    ulk::writeBox(out, playerBox);
}

Globals::Globals(ulk::bistream& in) : LayerBase(in), difficulty(0), replaced(nullptr) {
    ulk::readVector4(in, drift);
    ulk::readVector4(in, scroll);
    ulk::readMatrix44(in, stageMatrix);
    ulk::readMatrix44(in, secondMatrix);
    ulk::readBox(in, playBox);
    ulk::readRect(in, playRect);
    ulk::readInt32(in, difficulty);
    ulk::readBox(in, playerBox);
    checkRead(in, "Globals::Globals()");
    // The position is not in the record, so it is derived from the matrix just read.
    updateStagePosition();
    liveGlobals().push_back(this);
    // Must be saved before instance is overwritten. If B is read while A is current and B goes
    // first, A becomes current again; if A goes first, B stays, and B's end leaves null.
    replaced = instance;
    instance = this;
}

void Globals::reset() {
    drift = ulk::vector4(-0.01f, 0, 0, 0);
    scroll = ulk::vector4(0, 0, 0, 0);
    stageMatrix = ulk::matrix44();
    secondMatrix = ulk::matrix44();
    playBox = ulk::Box(ulk::vector4(500, 500, 500, 1));
    playRect = ulk::Rect(ulk::vector2(300, 300));
    IGame* game = getCurrentGame();
    if (!game) throw Error("Globals::reset() : no current game");
    difficulty = getDifficultyForLevel(game->getLevel());
    playerBox = ulk::Box(ulk::vector4(384, 288, 1, 1));
    // stageMatrix was assigned directly above, not through setStageMatrix, so the cached position
    // has to be refreshed here.
    updateStagePosition();
}

void Globals::setStageMatrix(const ulk::matrix44& m) {
    stageMatrix = m;
    updateStagePosition();
}

// Transforming the origin with w = 1 leaves just the translation; an identity matrix gives (0, 0,
// 0, 1).
void Globals::updateStagePosition() { stagePosition = ulk::matrix44::transform(stageMatrix, ulk::vector4(0, 0, 0, 1)); }

Globals* getGlobals() { return Globals::getInstance(); }
void resetGlobals() { getGlobals()->reset(); }
// The reference points into the current object: it must not be kept past that object's life, and
// it does not follow a later replacement.
const ulk::vector4& getDriftVelocity() { return getGlobals()->drift; }
void setDriftVelocity(float x, float y, float z) { getGlobals()->drift = ulk::vector4(x, y, z, 0); }
const ulk::vector4& getGlobalsVector() { return getGlobals()->scroll; }
const ulk::Box& getGlobalsBox1() { return getGlobals()->playBox; }
void setGlobalsBox1(const ulk::Box& box) { getGlobals()->playBox = box; }
float getDifficulty() { return getGlobals()->difficulty; }
void setDifficulty(float difficulty) { getGlobals()->difficulty = difficulty; }
const ulk::Box& getGlobalsBox2() { return getGlobals()->playerBox; }
void setGlobalsBox2(const ulk::Box& box) { getGlobals()->playerBox = box; }

}  // namespace zorvan
