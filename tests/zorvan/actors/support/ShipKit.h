/*
 * Lets a test decide frame by frame what a participant presses, and records what a team is
 * credited with. ScriptedSession creates one ScriptedInput and hands out that same object through
 * getInput, so words a test adds to it reach whoever reads the session's input. Ledger is separate
 * and just keeps the session ids passed to it.
 */
#pragma once
// A scripted participant for the ship tests: a session whose input words
// come from a list, one per update.
#include <cstdint>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "zorvan/core/IInput.h"
#include "zorvan/core/ISession.h"
#include "zorvan/core/ITeam.h"

namespace zorvan {
namespace test {

// Holds two words, this frame's and the last one's, so that presses and releases can be told from
// held buttons.
class ScriptedInput : public IInputStream {
public:
    // Takes the next word (0 past the end); the current one becomes the previous.
    void update() override {
        previous = current;
        current = cursor < words.size() ? words[cursor] : 0;
        // Moves on even past the end, so the cursor counts updates. With one word and three
        // updates it is 3, and a word appended then, at index 1, is never read.
        ++cursor;
    }
    bool isUp() const override { return current & kInputUp; }
    bool isDown() const override { return current & kInputDown; }
    bool isLeft() const override { return current & kInputLeft; }
    bool isRight() const override { return current & kInputRight; }
    bool isHeld(int n) const override { return current & inputButton(n); }
    // True only on the frame the bit appears. For a button down on frames 1 and 2 and up on 3,
    // isPushed holds on 1, isHeld on 1 and 2, isReleased on 3.
    bool isPushed(int n) const override { return (current & inputButton(n)) && !(previous & inputButton(n)); }
    bool isReleased(int n) const override { return !(current & inputButton(n)) && (previous & inputButton(n)); }
    void serialize(ulk::bostream&) const override {}
    uint32_t getCursor() const override { return static_cast<uint32_t>(cursor); }
    uint32_t getWordCount() const override { return static_cast<uint32_t>(words.size()); }

    // Sets this frame's word directly.
    void set(uint16_t word) {
        // Leaves the cursor alone: the next update still takes the next listed word, and the word
        // set here becomes the previous one.
        previous = current;
        current = word;
    }

    std::vector<uint16_t> words;
    size_t cursor = 0;
    uint16_t current = 0;
    uint16_t previous = 0;
};

class ScriptedSession : public ISession {
public:
    explicit ScriptedSession(int32_t sid = 0, const std::string& name = "alice")
        : sid_(sid), name_(name), input(new ScriptedInput()) {}
    int32_t getSID() const override { return sid_; }
    int32_t getResponseTime() const override { return 0; }
    int32_t getReserved() const override { return 0; }
    std::string getName() const override { return name_; }
    ulk::vector4 getColor() const override { return ulk::vector4(0.5f, 0.25f, 1, 1); }
    boost::intrusive_ptr<IInputStream> getInput() const override { return input; }
    void serialize(ulk::bostream&) const override {}
    int32_t getStartFrame() const override { return 0; }
    int32_t getJoinFrame() const override { return 0; }
    int32_t getLeaveFrame() const override { return -1; }

private:
    int32_t sid_;
    std::string name_;

public:
    // Public and typed as ScriptedInput, so a test can fill the words without a cast.
    boost::intrusive_ptr<ScriptedInput> input;
};

// Records the deaths and player kills credited to it.
class Ledger : public ITeam {
public:
    // Registers with the current game, so a match must exist before a Ledger is made.
    Ledger() { getCurrentGame()->addObject(this); }
    void addDeath(int32_t sid) override { deaths.push_back(sid); }
    void addPlayerKill(int32_t sid) override { kills.push_back(sid); }
    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }

    // Ids are kept in call order with repeats: session 3 credited twice gives {3, 3}.
    std::vector<int32_t> deaths;
    std::vector<int32_t> kills;

private:
    ulk::vector4 position_{0, 0, 0, 1};
    ulk::matrix44 matrix_;
};

}  // namespace test
}  // namespace zorvan
