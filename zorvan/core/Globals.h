#pragma once
#include <string>

#include "ulk/Box.h"
#include "ulk/matrix.h"
#include "ulk/vector.h"
#include "zorvan/core/LayerBase.h"

namespace zorvan {

// The root layer of the stage and the values the whole stage shares: debris
// drift, scroll displacement, play box, player box, difficulty factor. One
// at a time, reached through a singleton pointer; it lives in the Game's
// object list and travels in the snapshot like any other object.
class Globals : public LayerBase {
public:
    // Creates the object on first use. That takes an object id, which must
    // come out the same on every machine, so the first use has to be made by
    // the frame step: from drawing or a worker task it raises zorvan::Error.
    static Globals* getInstance();
    // The singleton as it stands, possibly null; never creates.
    static Globals* peekInstance();

    // A layer registered with the Game whose child count starts at 1, so the
    // last child leaving never kills it.
    Globals();
    ~Globals() override;

    // LayerBase part, drift, scroll, stage matrix, second matrix, play box,
    // play rectangle, difficulty, player box
    void serialize(ulk::bostream& out) const override;
    // Becomes the singleton once it has been read whole; a record cut short
    // leaves the pointer as it was.
    explicit Globals(ulk::bistream& in);

    // The values a new match starts with; the difficulty from the current
    // Game's level.
    void reset();

    // The translation of the stage matrix.
    const ulk::vector4& getPosition() const override { return stagePosition; }

    // Factor of the debris count, by level 0 to 4.
    static float getDifficultyForLevel(int level);

    // Its translation is the position the object reports.
    const ulk::matrix44& getStageMatrix() const { return stageMatrix; }
    void setStageMatrix(const ulk::matrix44& m);

    ulk::vector4 drift;
    ulk::vector4 scroll;
    // Only stored, reset and serialized.
    ulk::matrix44 secondMatrix;
    ulk::Box playBox;
    // Only stored, reset and serialized.
    ulk::Rect playRect;
    float difficulty;
    ulk::Box playerBox;

private:
    // Derived from stageMatrix whenever it is set, so that getPosition,
    // which worker tasks call, only reads.
    void updateStagePosition();

    ulk::matrix44 stageMatrix;
    ulk::vector4 stagePosition;
    // The singleton this one replaced when it was read from a stream; it
    // takes the pointer back if this one goes first (a snapshot whose read
    // failed after this record).
    Globals* replaced;
};

// Free accessors of the singleton; each creates it on first use.
Globals* getGlobals();
void resetGlobals();
const ulk::vector4& getDriftVelocity();
void setDriftVelocity(float x, float y, float z);
// The scroll displacement per frame.
const ulk::vector4& getGlobalsVector();
// The play box: debris outside it dies.
const ulk::Box& getGlobalsBox1();
void setGlobalsBox1(const ulk::Box& box);
float getDifficulty();
void setDifficulty(float difficulty);
// The box player ships must stay in.
const ulk::Box& getGlobalsBox2();
void setGlobalsBox2(const ulk::Box& box);

}  // namespace zorvan
