// The application base: SDL event translation, the update pass, fonts,
// focus and hover notices, deferred deletion and drag items.
#include <SDL.h>

#include <memory>

#include "ovo/DDItem.h"
#include "ovo/EventDispatcher.h"
#include "ovo/Font.h"
#include "ovo/support/OvoTest.h"

using namespace ovo;
using ovotest::AppTest;
using ovotest::Recorder;

namespace {

class AppBaseTest : public AppTest {};

SDL_Event active(Uint8 gain, Uint8 state) {
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = gain;
    e.active.state = state;
    return e;
}

// The bits are looked at in the order mouse focus, input focus, activity, and the first one set
// decides the event; gain then picks the gaining or the losing code of that pair.
TEST_F(AppBaseTest, ActiveEventsTakeTheFirstBitThatIsSet) {
    struct Case {
        Uint8 gain, state;
        int code;
    } cases[] = {
        {1, SDL_APPMOUSEFOCUS, EVENT_APP_MOUSE_ENTER},
        {0, SDL_APPMOUSEFOCUS, EVENT_APP_MOUSE_LEAVE},
        {1, SDL_APPINPUTFOCUS, EVENT_APP_INPUT_FOCUS},
        {0, SDL_APPINPUTFOCUS, EVENT_APP_INPUT_BLUR},
        {1, SDL_APPACTIVE, EVENT_APP_ACTIVATED},
        {0, SDL_APPACTIVE, EVENT_APP_DEACTIVATED},
        // Input focus and activity together: only the input-focus code.
        {1, SDL_APPINPUTFOCUS | SDL_APPACTIVE, EVENT_APP_INPUT_FOCUS},
        {0, SDL_APPINPUTFOCUS | SDL_APPACTIVE, EVENT_APP_INPUT_BLUR},
        {1, SDL_APPMOUSEFOCUS | SDL_APPINPUTFOCUS | SDL_APPACTIVE, EVENT_APP_MOUSE_ENTER},
    };
    for (const Case& c : cases) {
        Event* e = app->translate(active(c.gain, c.state));
        ASSERT_NE(nullptr, e) << int(c.state);
        EXPECT_EQ(c.code, e->type) << int(c.gain) << "/" << int(c.state);
        EXPECT_EQ(nullptr, e->destination);
        delete e;
    }
    EXPECT_EQ(nullptr, app->translate(active(1, 0)));
}

// Buttons 1 to 5 become 1 shifted left by button - 1, so button 3 gives 4 and button 5 gives 16.
// Numbers outside that range, here 0 and 6, count as the first button.
TEST_F(AppBaseTest, MouseButtonsBecomeOneBitOfTheMask) {
    const struct {
        int button, mask;
    } cases[] = {{1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 16}, {6, 1}, {0, 1}};
    for (auto c : cases) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = static_cast<Uint8>(c.button);
        e.button.x = 30;
        e.button.y = 40;
        Event* t = app->translate(e);
        auto* m = dynamic_cast<MouseEvent*>(t);
        ASSERT_NE(nullptr, m);
        EXPECT_EQ(EVENT_MOUSE_DOWN, m->type);
        EXPECT_EQ(c.mask, m->buttons) << "button " << c.button;
        EXPECT_FLOAT_EQ(30, m->screenPosition.x);
        EXPECT_FLOAT_EQ(40, m->position.y);  // no root view: pixels are GUI units
        EXPECT_FLOAT_EQ(0, m->screenMotion.x);
        delete t;
    }
}

// Keyboard and joystick axis events are addressed to the focus window, mouse motion to the hover
// window. Two separate windows are used, so a mix-up of the two would show.
TEST_F(AppBaseTest, InputEventsCarryTheirPayloadAndTheFocusOrHoverWindow) {
    Window focus(nullptr, ulk::vector2(0, 0), ulk::vector2(1, 1));
    Window hover(nullptr, ulk::vector2(0, 0), ulk::vector2(1, 1));
    app->setFocus(&focus);
    app->setHover(&hover);

    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_a;
    e.key.keysym.unicode = 'a';
    std::unique_ptr<Event> key(app->translate(e));
    auto* k = dynamic_cast<KeyboardEvent*>(key.get());
    ASSERT_NE(nullptr, k);
    EXPECT_EQ(EVENT_KEY_UP, k->type);
    EXPECT_EQ(SDLK_a, k->key);
    EXPECT_EQ('a', k->unicode);
    EXPECT_EQ(&focus, k->destination);
    EXPECT_EQ(nullptr, k->source);

    // SDL_Event is a union, so it is cleared before each reuse; otherwise bytes of the last event
    // would show through in the new one's fields.
    e = SDL_Event{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 5;
    e.motion.y = 6;
    e.motion.xrel = -2;
    e.motion.yrel = 3;
    // SDL_BUTTON(3) is 1 << 2 = 4, already a mask, so the expected buttons value is the state
    // itself, unlike the button number of a press.
    e.motion.state = SDL_BUTTON(3);
    std::unique_ptr<Event> motion(app->translate(e));
    auto* m = dynamic_cast<MouseEvent*>(motion.get());
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(EVENT_MOUSE_MOVE, m->type);
    EXPECT_FLOAT_EQ(-2, m->screenMotion.x);
    EXPECT_FLOAT_EQ(3, m->motion.y);
    EXPECT_EQ(4, m->buttons);
    EXPECT_EQ(&hover, m->destination);

    e = SDL_Event{};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.which = 1;
    e.jaxis.axis = 2;
    // The lowest value a 16-bit axis can give arrives unscaled. The button field, which an axis
    // has no use for, is 0.
    e.jaxis.value = -32768;
    std::unique_ptr<Event> axis(app->translate(e));
    auto* j = dynamic_cast<JoyEvent*>(axis.get());
    ASSERT_NE(nullptr, j);
    EXPECT_EQ(EVENT_JOY_AXIS, j->type);
    EXPECT_EQ(1, j->device);
    EXPECT_EQ(0, j->button);
    EXPECT_EQ(2, j->axis);
    EXPECT_EQ(-32768, j->value);
    EXPECT_EQ(&focus, j->destination);

    e = SDL_Event{};
    e.type = SDL_JOYBUTTONUP;
    e.jbutton.which = 0;
    e.jbutton.button = 9;
    std::unique_ptr<Event> button(app->translate(e));
    j = dynamic_cast<JoyEvent*>(button.get());
    ASSERT_NE(nullptr, j);
    EXPECT_EQ(EVENT_JOY_BUTTON_UP, j->type);
    EXPECT_EQ(9, j->button);
    EXPECT_EQ(0, j->axis);

    e = SDL_Event{};
    e.type = SDL_VIDEORESIZE;
    e.resize.w = 800;
    e.resize.h = 600;
    std::unique_ptr<Event> resize(app->translate(e));
    auto* r = dynamic_cast<ResizeEvent*>(resize.get());
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(EVENT_VIDEO_RESIZE, r->type);
    EXPECT_FLOAT_EQ(800, r->size.x);
    EXPECT_FLOAT_EQ(0, r->change.x);

    for (Uint8 type : {Uint8(SDL_JOYBALLMOTION), Uint8(SDL_JOYHATMOTION), Uint8(SDL_VIDEOEXPOSE),
                       Uint8(SDL_SYSWMEVENT), Uint8(SDL_USEREVENT)}) {
        e = SDL_Event{};
        e.type = type;
        EXPECT_EQ(nullptr, app->translate(e)) << int(type);
    }
}

// Three events are queued: key b, quit, key c. update() stops polling at the quit, yet still
// dispatches what it has gathered, so the listener sees b and the quit, and c stays behind.
TEST_F(AppBaseTest, QuitStopsPollingButIsDispatchedInTheSameUpdate) {
    Recorder listener(nullptr, {EVENT_QUIT, EVENT_KEY_DOWN});
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_b;
    ASSERT_EQ(0, SDL_PushEvent(&e));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(0, SDL_PushEvent(&quit));
    e.key.keysym.sym = SDLK_c;
    ASSERT_EQ(0, SDL_PushEvent(&e));

    app->update();
    EXPECT_TRUE(app->isQuitting());
    EXPECT_EQ((std::vector<int>{EVENT_KEY_DOWN, EVENT_QUIT}), listener.types());
    EXPECT_EQ(SDLK_b, listener.seen[0].key);
    // The key behind the quit event is still in SDL's queue.
    SDL_Event left;
    ASSERT_EQ(1, SDL_PollEvent(&left));
    EXPECT_EQ(SDL_KEYDOWN, left.type);
    EXPECT_EQ(SDLK_c, left.key.keysym.sym);

    // A second update polls nothing more.
    ASSERT_EQ(0, SDL_PushEvent(&e));
    // e still holds key c. With the application already quitting, the count staying at 2 shows
    // that this push was not picked up.
    app->update();
    EXPECT_EQ(2u, listener.seen.size());
}

// Fonts are stored under a key made of file and size, so equal pointers show that a second
// addFont() reused the loaded font. The first font added becomes the default and stays so when
// another follows.
TEST_F(AppBaseTest, FontsAreLoadedOncePerFileAndSize) {
    const std::string file = ovotest::fontPath();
    EXPECT_EQ(nullptr, app->getDefaultFont());
    ASSERT_TRUE(app->addFont(file, 12));
    Font* first = app->getFont(file, 12);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, app->getDefaultFont());
    ASSERT_TRUE(app->addFont(file, 12));
    EXPECT_EQ(first, app->getFont(file, 12));
    ASSERT_TRUE(app->addFont(file, 16));
    Font* second = app->getFont(file, 16);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(16, second->getSize());
    EXPECT_EQ(first, app->getDefaultFont());

    EXPECT_FALSE(app->addFont("no/such/font.ttf", 12));
    EXPECT_EQ(nullptr, app->getFont("no/such/font.ttf", 12));
    // The empty system font path opens nothing.
    EXPECT_EQ("", app->getFontFile());
    app->loadDefaultFont();
    EXPECT_EQ(nullptr, app->getFont("", 12));

    // A removed font leaves its key behind: adding it again loads nothing.
    app->removeFont(fontKey(file, 16));
    EXPECT_EQ(nullptr, app->getFont(file, 16));
    EXPECT_TRUE(app->addFont(file, 16));
    EXPECT_EQ(nullptr, app->getFont(file, 16));
    EXPECT_EQ("a/b.ttf_12", fontKey("a/b.ttf", 12));
}

TEST_F(AppBaseTest, FocusAndHoverChangesPostTheirNotices) {
    // Delivers what the set-up may have queued, so that the listener made next hears only the
    // notices of this test.
    dispatch();
    Recorder listener(nullptr, {EVENT_FOCUS_GAINED, EVENT_FOCUS_LOST, EVENT_MOUSE_ENTER, EVENT_MOUSE_LEAVE});
    Window a(nullptr, ulk::vector2(0, 0), ulk::vector2(1, 1));
    app->setFocus(&a);
    app->setFocus(&a);  // already the focus: nothing
    // Dropping the focus posts two notices: the loss, addressed to a, and a gain with a null
    // destination. That makes four in the first batch, and the mouse leave below the fifth, at
    // index 4.
    app->setFocus(nullptr);
    app->setHover(&a);
    dispatch();
    ASSERT_EQ((std::vector<int>{EVENT_FOCUS_GAINED, EVENT_FOCUS_LOST, EVENT_FOCUS_GAINED, EVENT_MOUSE_ENTER}),
              listener.types());
    EXPECT_EQ(&a, listener.seen[0].destination);
    EXPECT_EQ(&a, listener.seen[1].destination);
    EXPECT_EQ(nullptr, listener.seen[2].destination);
    EXPECT_EQ(&a, app->getHover());
    app->setHover(nullptr);
    dispatch();
    EXPECT_EQ(EVENT_MOUSE_LEAVE, listener.seen[4].type);
}

TEST_F(AppBaseTest, ADeletedWindowIsNoLongerTheFocus) {
    // On the heap, since it has to die while the application still holds it as focus and hover.
    // Both must be cleared by then, or they would point at freed memory.
    auto* w = new Window(nullptr, ulk::vector2(0, 0), ulk::vector2(1, 1));
    app->setFocus(w);
    app->setHover(w);
    delete w;
    EXPECT_EQ(nullptr, app->getFocus());
    EXPECT_EQ(nullptr, app->getHover());
}

TEST_F(AppBaseTest, AnUntakenDragPutsTheItemBackHome) {
    // The position given at construction is the item's home, so after a move to 100, 100 an
    // untaken drag brings it back to 10, 20.
    auto* item = new DDItem(root, ulk::vector2(10, 20), ulk::vector2(5, 5));
    item->setPosition(ulk::vector2(100, 100));
    app->getDispatcher()->post(new Event(EVENT_DRAG_ENDED, item, nullptr));
    dispatch();
    EXPECT_FLOAT_EQ(10, item->getPosition().x);
    EXPECT_FLOAT_EQ(20, item->getPosition().y);

    // Taken by a subscriber: it stays where it was dropped.
    Recorder taker(nullptr, {EVENT_DRAG_ENDED}, true);
    // Moved away again, because the first part brought it home; otherwise an x of 100 could not
    // show that it was left alone.
    item->setPosition(ulk::vector2(100, 100));
    app->getDispatcher()->post(new Event(EVENT_DRAG_ENDED, item, nullptr));
    dispatch();
    EXPECT_FLOAT_EQ(100, item->getPosition().x);
}

TEST_F(AppBaseTest, ExitEndsTheLoopAndTheDefaultsAreSet) {
    EXPECT_FLOAT_EQ(0.7f, app->getDefaultBackgroundColor().w);
    EXPECT_FLOAT_EQ(1, app->getDefaultForegroundColor().x);
    EXPECT_EQ(12, app->getFontSize());
    // exit() has to come before loop(), which would otherwise keep running, and the test would not
    // end.
    app->exit();
    app->loop();  // returns at once
    EXPECT_TRUE(app->isQuitting());
}

// Windows whose close request is still queued when the application ends are
// deleted with it, not leaked.
TEST_F(AppBaseTest, PendingCloseRequestsAreHonouredAtShutdown) {
    // Reports its own deletion through a pointer to a variable of the test, since the window
    // itself is gone by the time the result is checked.
    struct Flag : Window {
        bool* deleted;
        Flag(Window* p, bool* d) : Window(p, ulk::vector2(0, 0), ulk::vector2(1, 1)), deleted(d) {}
        ~Flag() override { *deleted = true; }
    };
    bool deleted = false;
    (new Flag(root, &deleted))->close();
    // No dispatch comes between close() and release(), so the deletion has to happen during the
    // release itself.
    app->release();
    app = nullptr;
    EXPECT_TRUE(deleted);
    // The root window outlived the application; release it without one.
    root->release();
    root = nullptr;
}

}  // namespace
