/*
 * Checks the layer base class and the Globals singleton built on it, using a light TestMatch in
 * place of a stepping game. Layers count their children and die when a detach brings the count to
 * zero, while Globals starts with a count of one and so stays alive. Records are compared byte for
 * byte, then read back. A Globals read from a record takes over as the singleton, and the tests
 * follow that pointer as either object goes away. Objects are stepped by hand, since queued
 * messages and the inverse matrix change only in step().
 */
#include <gtest/gtest.h>

#include <memory>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/LayerBase.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/support/TestMatch.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// Counts the kills still waiting in the queue. step() empties the queue, so a kill already handled
// is no longer counted.
int countKills(const GameObject& object) {
    int n = 0;
    for (const Message* m : object.getMessages())
        if (m->getType() == Message::kKill) ++n;
    return n;
}

class GlobalsTest : public ::testing::Test {
protected:
    // The object's queue drained, so its record holds no message.
    template <typename T>
    T* settled(T* object) {
        object->step();
        return object;
    }

    TestMatch game;
};

// ----- LayerBase

TEST_F(GlobalsTest, LayerBaseRecordBytes) {
    LayerBase* layer = settled(new LayerBase());
    // Only the count is kept, so no child object is needed here.
    layer->attachChild();
    layer->attachChild();
    const ulk::bbuffer record = recordOf(*layer);

    Bytes expected;
    expected.str("class zorvan::LayerBase")                  // stream name
        .gameObject(layer->getId())                           // id, no message, alive
        .vec4(0, 0, 0, 1).identity().u8(0)  // built by its step
        .i32(2)                                               // ref
        .mat(ulk::matrix44());                              // inverse as of the step
    EXPECT_EQ(hex(expected.bytes), hex(record.bytes()));
    // 4 + 23 name, 10 object, 81 position, 4 ref, 64 inverse
    EXPECT_EQ(186u, record.bytes().size());
}

TEST_F(GlobalsTest, LayerBaseRoundTripKeepsCountAndInverse) {
    LayerBase* layer = new LayerBase();
    // Set before the step, so the step works out a non-trivial inverse and the round trip has
    // something to lose.
    layer->setPosition(ulk::vector4(10, -4, 2, 1));
    settled(layer)->attachChild();
    ulk::bbuffer record = recordOf(*layer);

    std::unique_ptr<GameObject> copy(DeserializeObject(record));
    LayerBase* read = dynamic_cast<LayerBase*>(copy.get());
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(layer->getId(), read->getId());
    EXPECT_EQ(1, read->getChildCount());
    // Writing the copy again and comparing all bytes also covers fields without a check of their
    // own, such as the inverse.
    EXPECT_EQ(hex(recordOf(*layer).bytes()), hex(recordOf(*read).bytes()));
}

TEST_F(GlobalsTest, TruncatedLayerRecordIsAnError) {
    LayerBase* layer = settled(new LayerBase());
    ulk::bbuffer record = recordOf(*layer);
    // The record is 186 bytes and ends with the count in bytes 118 to 121 and the inverse in the
    // last 64. The cuts at 185, 122 and 120 lose the last byte of the inverse, all of it, and half
    // of the count.
    for (size_t cut : {record.bytes().size() - 1, record.bytes().size() - 64, record.bytes().size() - 66}) {
        ulk::bbuffer shortRecord;
        shortRecord.write(record.bytes().data(), static_cast<int32_t>(cut));
        EXPECT_THROW(DeserializeObject(shortRecord), Error) << "cut at " << cut;
    }
}

TEST_F(GlobalsTest, TwoAttachesAndTwoDetachesKillTheLayerOnce) {
    LayerBase* layer = settled(new LayerBase());
    layer->attachChild();
    layer->attachChild();
    // The count goes 2 -> 1 here and 1 -> 0 at the next detach, and only the step to zero sends
    // the kill.
    layer->detachChild();
    EXPECT_EQ(0, countKills(*layer)) << "one child still hangs on it";
    layer->detachChild();
    EXPECT_EQ(1, countKills(*layer));
    layer->step();
    EXPECT_TRUE(layer->isDead());
    // Further detaches of a dead layer send nothing more.
    layer->detachChild();
    EXPECT_EQ(0, countKills(*layer));
}

TEST_F(GlobalsTest, ALayerWithoutChildrenLives) {
    LayerBase* layer = settled(new LayerBase());
    // A count of zero from the start is harmless: it is a detach that triggers the kill, not the
    // step.
    layer->step();
    EXPECT_FALSE(layer->isDead());
    EXPECT_EQ(kKindLayer, layer->getKind());
}

TEST_F(GlobalsTest, InverseMatrixFollowsTheStep) {
    LayerBase* layer = settled(new LayerBase());
    // The call is queued like any other message, so the position changes in the layer's own step
    // and the inverse is worked out after it.
    game.sync().sendCallMessage(nullptr, layer, "setPosition", std::any(ulk::vector4(10, 0, 0, 1)));
    // Until its step the layer still answers the previous frame's inverse.
    EXPECT_EQ(bitsOf(ulk::matrix44()), bitsOf(layer->getInverseMatrix()));
    layer->step();
    // The inverse takes the layer's own position, x = 10, back to the origin.
    const ulk::vector4 back = ulk::matrix44::transform(layer->getInverseMatrix(), ulk::vector4(10, 0, 0, 1));
    EXPECT_FLOAT_EQ(0, back.x);
    EXPECT_FLOAT_EQ(1, back.w);
}

TEST_F(GlobalsTest, DescribeEndsWithTheChildCount) {
    LayerBase* layer = new LayerBase();
    for (int i = 0; i < 3; ++i) layer->attachChild();
    const std::string text = layer->describe();
    EXPECT_EQ(0u, text.find("class zorvan::LayerBase\n")) << text;
    const std::string tail = "  pos: 0.00, 0.00, 0.00\n  ref: 3\n";
    // The length is checked first because substr() below would otherwise get a start that wraps
    // round below zero.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(tail, text.substr(text.size() - tail.size()));
}

// ----- Globals

TEST_F(GlobalsTest, DifficultyByLevel) {
    const float table[5] = {10, 18, 30, 48, 90};
    for (int level = 0; level < 5; ++level) {
        TestMatch match;  // replaces the fixture's as the current game
        // Set before the first getDifficulty(), which creates the Globals and fills in the value
        // for the level at that moment.
        match.level = level;
        EXPECT_EQ(table[level], getDifficulty()) << "level " << level;
    }
    // The loop's matches are gone, so the fixture's own match is made current again.
    setCurrentGame(&game);
}

TEST_F(GlobalsTest, AnOutOfRangeLevelIsClamped) {
    // Levels below the table take its first entry and levels above it take its last.
    EXPECT_EQ(10, Globals::getDifficultyForLevel(-3));
    EXPECT_EQ(90, Globals::getDifficultyForLevel(7));
}

TEST_F(GlobalsTest, ResetValues) {
    game.level = 2;
    Globals* g = getGlobals();
    EXPECT_EQ(bitsOf(ulk::vector4(-0.01f, 0, 0, 0)), bitsOf(g->drift));
    EXPECT_EQ(bitsOf(ulk::vector4(0, 0, 0, 0)), bitsOf(g->scroll));
    // A box made from one vector reaches that far to both sides of the origin: 500 means from -500
    // to 500.
    EXPECT_EQ(bitsOf(ulk::Box(ulk::vector4(500, 500, 500, 1))), bitsOf(g->playBox));
    EXPECT_EQ(bitsOf(ulk::Rect(ulk::vector2(300, 300))), bitsOf(g->playRect));
    EXPECT_EQ(30, g->difficulty);
    EXPECT_EQ(bitsOf(ulk::Box(ulk::vector4(384, 288, 1, 1))), bitsOf(g->playerBox));
    EXPECT_EQ(kKindLayer, g->getKind());
}

TEST_F(GlobalsTest, ResetUndoesWhatTheRulesChanged) {
    game.level = 4;
    setGlobalsBox2(ulk::Box(ulk::vector4(1000, 1000, 10, 1)));
    setGlobalsBox1(ulk::Box(ulk::vector4(1, 1, 1, 1)));
    setDifficulty(500);
    setDriftVelocity(1, 2, 3);
    getGlobals()->scroll = ulk::vector4(3, 0, 0, 0);
    // The setter takes three numbers and leaves w at 0, so a transform's translation would not
    // move it.
    EXPECT_EQ(0, getDriftVelocity().w) << "the drift is a direction";

    // Difficulty returns to the value for the current level, 90 at level 4, and not to a fixed
    // default.
    resetGlobals();  // as endGame does

    EXPECT_EQ(bitsOf(ulk::Box(ulk::vector4(384, 288, 1, 1))), bitsOf(getGlobalsBox2()));
    EXPECT_EQ(bitsOf(ulk::Box(ulk::vector4(500, 500, 500, 1))), bitsOf(getGlobalsBox1()));
    EXPECT_EQ(90, getDifficulty());
    EXPECT_FLOAT_EQ(-0.01f, getDriftVelocity().x);
    EXPECT_EQ(0, getGlobalsVector().x);
}

TEST_F(GlobalsTest, FirstUseOutsideTheFrameStepIsRefused) {
    game.updating = false;  // drawing, or the worker tasks of the frame
    const size_t before = game.getObjects().size();
    EXPECT_THROW(getGlobals(), Error);
    EXPECT_EQ(nullptr, Globals::peekInstance());
    // The object list must be as long as before, so the refusal comes before anything is
    // registered.
    EXPECT_EQ(before, game.getObjects().size());

    // The refused use took no object id.
    LayerBase* probe = new LayerBase();
    game.updating = true;
    Globals* g = getGlobals();
    EXPECT_EQ(probe->getId() + 1, g->getId());
    // Once it exists every use may read it.
    game.updating = false;
    EXPECT_EQ(g, getGlobals());
}

TEST_F(GlobalsTest, CreationRegistersOneRootLayerThatNeverKillsItself) {
    const size_t before = game.getObjects().size();
    Globals* g = getGlobals();
    EXPECT_EQ(g, getGlobals());
    ASSERT_EQ(before + 1, game.getObjects().size());
    EXPECT_EQ(g, game.getObjects().back());
    // The count starts at 1 with no child attached. Below it goes 1 -> 2 -> 1 and never reaches
    // zero, so no kill is sent.
    EXPECT_EQ(1, g->getChildCount());
    g->step();
    g->attachChild();
    g->detachChild();
    EXPECT_EQ(0, countKills(*g));
}

TEST_F(GlobalsTest, PositionIsTheStageMatrixTranslation) {
    Globals* g = getGlobals();
    // getPosition() is answered from this matrix, so the change shows at once, without a step.
    g->setStageMatrix(translation(5, -6, 7));
    EXPECT_FLOAT_EQ(5, g->getPosition().x);
    EXPECT_FLOAT_EQ(-6, g->getPosition().y);
    EXPECT_FLOAT_EQ(7, g->getPosition().z);
    EXPECT_FLOAT_EQ(1, g->getPosition().w);
    resetGlobals();
    EXPECT_FLOAT_EQ(0, g->getPosition().x);
}

TEST_F(GlobalsTest, RecordBytes) {
    game.level = 1;
    Globals* g = settled(getGlobals());
    // Set after the step, so the record shows the inverse still as identity. The inherited
    // position also stays at the origin, as the stage matrix is stored in a place of its own.
    g->setStageMatrix(translation(1, 2, 3));
    const ulk::bbuffer record = recordOf(*g);

    Bytes expected;
    expected.str("class zorvan::Globals")                          // stream name
        .gameObject(g->getId())                                     // id, no message, alive
        .vec4(0, 0, 0, 1).identity().u8(0)  // LayerBase: HavePosition part
        .i32(1)                                                     // ref: starts at 1
        .mat(ulk::matrix44())                                     // inverse matrix
        .vec4(-0.01f, 0, 0, 0)                                      // drift
        .vec4(0, 0, 0, 0)                                           // scroll
        .mat(translation(1, 2, 3))                                // stage matrix
        .mat(ulk::matrix44())                                     // second matrix
        .vec4(500, 500, 500, 1).vec4(-500, -500, -500, 1)           // play box: max, min
        .f32(300).f32(300).f32(-300).f32(-300)                      // play rectangle
        .f32(18)                                                    // difficulty at level 1
        .vec4(384, 288, 1, 1).vec4(-384, -288, -1, 1);              // player box: max, min
    EXPECT_EQ(hex(expected.bytes), hex(record.bytes()));
    // The difficulty, 18.0f, little-endian at its place after 4 + 21 name,
    // 10 object, 81 position, 68 layer, 32 vectors, 128 matrices, 48 boxes.
    const size_t at = 4 + 21 + 10 + 81 + 68 + 32 + 128 + 32 + 16;
    EXPECT_EQ(hex(bytesOf({0x00, 0x00, 0x90, 0x41})),
              hex(std::vector<char>(record.bytes().begin() + at, record.bytes().begin() + at + 4)));
    EXPECT_EQ(at + 4 + 32, record.bytes().size());
}

TEST_F(GlobalsTest, AReadGlobalsTakesOverTheSingleton) {
    game.level = 3;
    Globals* old = settled(getGlobals());
    // Values that differ from those of a reset, so the checks below can tell a read object from a
    // freshly made one.
    setDifficulty(77);
    old->setStageMatrix(translation(0, 9, 0));
    ulk::bbuffer record = recordOf(*old);

    GameObject* read = DeserializeObject(record);
    Globals* snapshot = dynamic_cast<Globals*>(read);
    ASSERT_NE(nullptr, snapshot);
    // Reading alone makes the new object the singleton. From here getDifficulty() and the other
    // free functions answer from it.
    EXPECT_EQ(snapshot, Globals::peekInstance());
    EXPECT_EQ(77, getDifficulty());
    EXPECT_FLOAT_EQ(9, snapshot->getPosition().y);
    EXPECT_EQ(hex(record.bytes()), hex(recordOf(*snapshot).bytes()));

    // The old one goes after the snapshot's took over: the pointer stays.
    game.releaseObject(old);
    EXPECT_EQ(snapshot, Globals::peekInstance());
    delete snapshot;
    // The old object is gone by now, so there is nothing to fall back to.
    EXPECT_EQ(nullptr, Globals::peekInstance());
}

TEST_F(GlobalsTest, AFailedReadLeavesTheSingletonAlone) {
    Globals* current = settled(getGlobals());
    ulk::bbuffer record = recordOf(*current);

    ulk::bbuffer cut;
    // One byte short, so the read fails in the very last field and the takeover must not have
    // happened yet.
    cut.write(record.bytes().data(), static_cast<int32_t>(record.bytes().size() - 1));
    EXPECT_THROW(DeserializeObject(cut), Error);
    EXPECT_EQ(current, Globals::peekInstance());

    // Read whole, then dropped because a later record of the snapshot
    // failed: the match's own Globals is the singleton again.
    GameObject* read = DeserializeObject(record);
    EXPECT_EQ(read, Globals::peekInstance());
    delete read;
    // Here the earlier object is still alive, so the pointer returns to it and doesn't become
    // null.
    EXPECT_EQ(current, Globals::peekInstance());
}

TEST_F(GlobalsTest, ReleasedWithTheMatchTheNextUseMakesANewOne) {
    {
        TestMatch match;
        Globals* first = getGlobals();
        EXPECT_EQ(first, Globals::peekInstance());
    }
    EXPECT_EQ(nullptr, Globals::peekInstance());
    setCurrentGame(&game);
    // The two objects aren't compared with each other, since the allocator may hand out the same
    // address again.
    Globals* second = getGlobals();
    EXPECT_EQ(second, Globals::peekInstance());
}

}  // namespace
