/*
 * Runs the toolkit without a screen and records the events it delivers. The fixture makes an
 * application and a 640 by 480 root window; its mouse and key helpers only post, and windows
 * receive nothing until a dispatch. A recorder turns each event it receives into a plain copy,
 * which tests read after the dispatch.
 */
#include "ovo/support/OvoTest.h"

#include <unistd.h>

#include <cstdlib>

#include "ovo/EventDispatcher.h"

namespace ovotest {

std::string fontPath() {
    // The path is relative, so the result depends on the directory the tests run from.
    if (access("resource/VL-Gothic-Regular.ttf", R_OK) == 0) return "resource/VL-Gothic-Regular.ttf";
    return "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
}

Seen describe(const ovo::Event& event) {
    Seen s;
    s.type = event.type;
    s.source = event.source;
    s.destination = event.destination;
    s.handledCount = event.handledCount;
    s.panelHandledCount = event.panelHandledCount;
    // Each cast succeeds only for its own kind of event; fields of other kinds keep their
    // defaults, such as index -1.
    if (auto e = dynamic_cast<const ovo::EditEvent*>(&event)) s.text = e->text;
    if (auto e = dynamic_cast<const ovo::ScrollEvent*>(&event)) {
        s.offset = e->offset;
        s.delta = e->delta;
    }
    if (auto e = dynamic_cast<const ovo::ListEvent*>(&event)) {
        s.index = e->index;
        s.item = e->item;
    }
    if (auto e = dynamic_cast<const ovo::DialogEvent*>(&event)) {
        s.result = e->result;
        s.color = e->color;
    }
    if (auto e = dynamic_cast<const ovo::ResizeEvent*>(&event)) {
        s.size = e->size;
        s.change = e->change;
    }
    // Keeps only the address, for comparing; the window it points to is being destroyed.
    if (auto e = dynamic_cast<const ovo::DestructEvent*>(&event)) s.destroyed = e->window;
    if (auto e = dynamic_cast<const ovo::KeyboardEvent*>(&event)) s.key = e->key;
    return s;
}

Recorder::Recorder(ovo::Window* parent, std::vector<int> codes, bool answer_)
    : ovo::Window(parent, ulk::vector2(0, 0), ulk::vector2(0, 0)), answer(answer_) {
    for (int code : codes) subscribe(code);
}

bool Recorder::handleEvent(ovo::Event* event) {
    // Copied on arrival, so handledCount shows what earlier receivers did, not this recorder's own
    // answer.
    seen.push_back(describe(*event));
    return answer;
}

std::vector<int> Recorder::types() const {
    std::vector<int> result;
    for (const Seen& s : seen) result.push_back(s.type);
    return result;
}

std::vector<Seen> Recorder::of(int type) const {
    std::vector<Seen> result;
    for (const Seen& s : seen) {
        if (s.type == type) result.push_back(s);
    }
    return result;
}

void AppTest::SetUp() {
    // Set before the application starts SDL video, and it replaces any value from the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    app = new ovo::App(0, nullptr);
    root = new ovo::Window(nullptr, ulk::vector2(0, 0), ulk::vector2(640, 480));
}

void AppTest::TearDown() {
    // The root is released while its application still exists. The null checks cover a set-up that
    // stopped early.
    if (root) root->release();
    if (app) app->release();
    // An application still alive here would carry over into the next test.
    EXPECT_EQ(nullptr, ovo::getApp());
}

void AppTest::dispatch() { app->getDispatcher()->dispatch(); }

void AppTest::mouse(int type, float x, float y, int buttons, float dx, float dy) {
    app->getDispatcher()->post(
        new ovo::MouseEvent(type, nullptr, nullptr, ulk::vector2(x, y), ulk::vector2(dx, dy), buttons));
}

void AppTest::key(int type, int sym, uint16_t unicode) {
    app->getDispatcher()->post(new ovo::KeyboardEvent(type, nullptr, sym, unicode));
}

void AppTest::click(float x, float y) {
    // Press and release wait in the queue together and go out in one dispatch, press first.
    mouse(ovo::EVENT_MOUSE_DOWN, x, y);
    mouse(ovo::EVENT_MOUSE_UP, x, y);
    dispatch();
}

}  // namespace ovotest

// SDL 1.2 starts its timer thread before it creates the timer lock that the
// thread then takes; that start-up race is SDL's own, not ours.
extern "C" const char* __tsan_default_suppressions() { return "race:libSDL-1.2.so\n"; }
