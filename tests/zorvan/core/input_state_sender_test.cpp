/*
 * Checks how InputStateSender folds keyboard, joystick and mouse state into one 16-bit word per
 * read(), and how it turns aiming into turn bits. A test sets the fields of a fake device object,
 * calls read() once per frame and compares the words. Mouse aiming needs a ship locator, which
 * gives the ship's screen place and heading, and a mouse that moves after the sender is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "zorvan/core/IInputClient.h"
#include "zorvan/core/InputDevices.h"
#include "zorvan/core/InputStateSender.h"

using namespace zorvan;

namespace {

class FakeDevices : public IInputDevices {
public:
    uint16_t getKeyboardInput() override { return keyboard; }
    uint16_t getJoystickInput() override { return joystick; }
    ulk::vector2 readExtraStick() override { return stick; }
    ulk::vector2 getMousePosition() override { return mouse; }
    uint32_t getMouseButtons() override { return buttons; }
    // A stick deflection shorter than this is no aim: (0.1, 0.1) is about 0.14 long, (0, -1)
    // passes.
    float getStickThreshold() override { return 0.5f; }

    uint16_t keyboard = 0, joystick = 0;
    ulk::vector2 stick, mouse;
    uint32_t buttons = 0;
};

// Only the delay matters to the sender.
class DelayClient : public IInputClient {
public:
    explicit DelayClient(int32_t delay) : delay_(delay) {}
    void start() override {}
    void run() override {}
    void writeSessions(ulk::bostream&) const override {}
    void readSessions(ulk::bistream&) override {}
    void writeReplay(ulk::bostream&) const override {}
    uint32_t getSessionCount() const override { return 0; }
    boost::intrusive_ptr<ISession> getSessionAt(uint32_t) const override { return nullptr; }
    boost::intrusive_ptr<ISession> getSession(int32_t) const override { return nullptr; }
    int32_t getLocalSID() const override { return 0; }
    int32_t getDelay() const override { return delay_; }
    void sendMessage(const NMessage&) override {}
    void flush() override {}
    void beginFrame() override {}
    void advance() override {}
    boost::intrusive_ptr<ISession> findSession(int32_t) const override { return nullptr; }
    const std::string& getStreamName() const override { return name_; }

private:
    int32_t delay_;
    std::string name_ = "test";
};

class InputStateSenderTest : public ::testing::Test {
protected:
    void SetUp() override { setInputDevices(&devices); }
    void TearDown() override {
        // The device pointer refers to a fixture member and the client carries a delay, so neither
        // global may stay set for the next test.
        setInputDevices(nullptr);
        resetInputClient();
    }
    // Ship at the screen centre heading along +x.
    void withShip(InputStateSender& sender) {
        sender.setShipLocator([](InputStateSender::ShipAim& aim) {
            aim.screen = ulk::vector2(320, 240);
            // The heading is not a unit vector, so the step counts expected below hold only if its
            // length does not matter.
            aim.direction = ulk::vector2(2, 0);
            return true;
        });
    }
    // Mouse at `degrees` from +x (counter-clockwise, y up), 100 pixels out.
    void mouseAt(float degrees) {
        const float r = degrees * 3.14159265f / 180.0f;
        // Screen y grows downward, hence the minus: 90 degrees gives (320, 140), above the ship.
        devices.mouse = ulk::vector2(320 + 100 * std::cos(r), 240 - 100 * std::sin(r));
    }
    std::vector<uint16_t> readFrames(InputStateSender& sender, int n) {
        std::vector<uint16_t> words;
        for (int i = 0; i < n; ++i) words.push_back(sender.read());
        return words;
    }
    FakeDevices devices;
};

TEST_F(InputStateSenderTest, WordJoinsKeyboardJoystickAndMouse) {
    InputStateSender sender;
    devices.keyboard = 0x0001;
    devices.joystick = 0x0040;
    struct Case {
        uint32_t buttons;
        uint16_t bits;
    };
    // Left wins over right, right over middle.
    const Case cases[] = {{0, 0},
                          {kMouseLeft, 0x0010},
                          {kMouseRight, 0x0020},
                          {kMouseMiddle, 0x0080},
                          {kMouseLeft | kMouseRight | kMouseMiddle, 0x0010},
                          {kMouseRight | kMouseMiddle, 0x0020}};
    for (const Case& c : cases) {
        devices.buttons = c.buttons;
        // No ship locator is set, so no turn bit joins in; with left pressed the word is 0x0041 |
        // 0x0010 = 0x0051.
        EXPECT_EQ(0x0041 | c.bits, sender.read()) << c.buttons;
    }
}

TEST_F(InputStateSenderTest, MouseAimWithDelayQueuesTurnsThenZeros) {
    setInputClient(std::make_shared<DelayClient>(5));
    InputStateSender sender;
    withShip(sender);
    mouseAt(33.0f);  // 5 whole steps of 6 degrees, counter-clockwise
    // 33 / 6 = 5.5 is cut to 5 turns. The located heading never changes, so the zeros after them
    // also show that the turns are not worked out again while the mouse rests.
    const std::vector<uint16_t> expected = {0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(expected, readFrames(sender, 11));
    EXPECT_TRUE(sender.getTurnQueue().empty());
}

TEST_F(InputStateSenderTest, ClockwiseAimTurnsWithButtonFive) {
    InputStateSender sender;
    withShip(sender);
    mouseAt(-20.0f);  // 3 steps, no delay
    EXPECT_EQ((std::vector<uint16_t>{0x0200, 0x0200, 0x0200, 0}), readFrames(sender, 4));
}

TEST_F(InputStateSenderTest, StickAimWithoutDelayQueuesOneTurnPerFrame) {
    InputStateSender sender;
    withShip(sender);
    devices.stick = ulk::vector2(0, -1);  // straight up on the stick: 90 degrees
    for (int f = 0; f < 4; ++f) {
        // Up is 15 steps of 6 degrees away, yet each read gives one turn and queues no more; the
        // next frame looks at the stick again.
        EXPECT_EQ(0x0100, sender.read()) << f;
        EXPECT_TRUE(sender.getTurnQueue().empty());
    }
    devices.stick = ulk::vector2(0.1f, 0.1f);  // inside the threshold
    EXPECT_EQ(0, sender.read());
}

TEST_F(InputStateSenderTest, NoShipOrNoAimTurnsNothing) {
    InputStateSender sender;
    mouseAt(90.0f);
    EXPECT_EQ(0, sender.read());  // no ship located

    InputStateSender still;
    // This sender was built after mouseAt(90), so it starts from the current mouse position, and
    // having a ship is not enough to turn.
    withShip(still);
    EXPECT_EQ(0, still.read());  // the mouse has not moved since construction

    // The mouse exactly on the ship: no direction, so no turn (and no NaN).
    InputStateSender onShip;
    withShip(onShip);
    devices.mouse = ulk::vector2(320, 240);
    // This locator replaces the one from withShip. The mouse went from (320, 140) to (320, 240)
    // after construction, so it has moved, but its offset from the ship is zero.
    onShip.setShipLocator([](InputStateSender::ShipAim& aim) {
        aim.screen = ulk::vector2(320, 240);
        aim.direction = ulk::vector2(1, 0);
        return true;
    });
    EXPECT_EQ(0, onShip.read());
}

TEST_F(InputStateSenderTest, NoDevicesGiveZero) {
    setInputDevices(nullptr);
    InputStateSender sender;
    EXPECT_EQ(0, sender.read());
}

}  // namespace
