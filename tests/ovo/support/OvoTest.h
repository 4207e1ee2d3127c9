#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovo/App.h"
#include "ovo/Event.h"
#include "ovo/Window.h"

namespace ovotest {

// The game's font: the generated resource folder when there is one, else
// Debian's copy.
std::string fontPath();

// What a recorder saw of one event (the event itself is deleted after
// dispatch).
struct Seen {
    int type = 0;
    ovo::Window* source = nullptr;
    ovo::Window* destination = nullptr;
    int handledCount = 0;
    int panelHandledCount = 0;
    // Payloads of the kinds the tests look at.
    std::wstring text;
    float offset = 0, delta = 0;
    int index = -1;
    ovo::ListItem* item = nullptr;
    bool result = false;
    ulk::vector4 color;
    ulk::vector2 size, change;
    ovo::Window* destroyed = nullptr;
    int key = 0;
};

Seen describe(const ovo::Event& event);

// A window that subscribes to the given codes, records what it receives
// and answers with a fixed result.
class Recorder : public ovo::Window {
public:
    explicit Recorder(ovo::Window* parent = nullptr, std::vector<int> codes = {}, bool answer = false);
    bool handleEvent(ovo::Event* event) override;

    std::vector<int> types() const;
    // Events of one code.
    std::vector<Seen> of(int type) const;

    std::vector<Seen> seen;
    bool answer;
};

// An application on SDL's dummy video driver, made for every test and
// released after it. Windows are built without a root view.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void dispatch();
    // Posts a mouse event at a GUI point (no root view: pixels are GUI).
    void mouse(int type, float x, float y, int buttons = ovo::MOUSE_LEFT, float dx = 0, float dy = 0);
    void key(int type, int sym, uint16_t unicode = 0);
    // A left press and release at the point, dispatched.
    void click(float x, float y);

    ovo::App* app = nullptr;
    // A parentless window that holds the test's widgets; deleted with the app.
    ovo::Window* root = nullptr;
};

}  // namespace ovotest
