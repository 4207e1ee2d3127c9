/*
 * Sets up a window tree on a dummy video driver and feeds it made-up input. Input is posted to the
 * app's dispatcher and takes effect in dispatch(), which key and click call themselves. SetUp
 * fills process-wide settings that TearDown must clear for the next test.
 */
#include "zorvan/app/support/ScreenTest.h"

#include <cstdlib>

#include "ovo/Dialog.h"
#include "ovo/EventDispatcher.h"
#include "zorvan/app/Screens.h"
#include "zorvan/app/View.h"

namespace apptest {

std::vector<uint32_t> RecordingClient::sentTypes() const {
    std::vector<uint32_t> types;
    for (const zorvan::NMessage& m : sent) types.push_back(m.getType());
    return types;
}

void ScreenTest::SetUp() {
    // Has to come before the app is made, as SDL picks its driver from the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    app = new ovo::App(0, nullptr);
    zorvan::setConfig(&config);
    root = new ovo::Window(nullptr, ulk::vector2(0, 0), ulk::vector2(640, 480));
    zorvan::ScreenRegistry& screens = zorvan::getScreens();
    screens.bottomLayer = zorvan::createLayer(root);
    screens.middleLayer = zorvan::createLayer(root);
    screens.topLayer = zorvan::createLayer(root);
    ovo::setDialogLayerSource(&zorvan::getDialogLayer);
    client = std::make_shared<RecordingClient>();
    zorvan::setInputClient(client);
    dispatch();
}

void ScreenTest::TearDown() {
    zorvan::resetInputClient();
    if (root) root->release();
    // Handles what is still queued while the app and the layers' registry exist.
    app->getDispatcher()->dispatch();
    zorvan::getScreens() = zorvan::ScreenRegistry();
    app->release();
    ovo::setDialogLayerSource(nullptr);
    zorvan::setConfig(nullptr);
}

void ScreenTest::dispatch() { app->getDispatcher()->dispatch(); }

void ScreenTest::step() {
    // Delivers waiting events first; the second dispatch delivers those the update posted.
    dispatch();
    root->update();
    dispatch();
}

void ScreenTest::key(int type, int sym) {
    app->getDispatcher()->post(new ovo::KeyboardEvent(type, nullptr, sym, 0));
    dispatch();
}

void ScreenTest::click(ovo::Window* widget) {
    const ulk::vector2 p = widget->getGlobalPosition();
    const ulk::vector2 s = widget->getSize();
    // The centre: a widget at (100, 50) sized 40 by 20 is clicked at (120, 60).
    const ulk::vector2 c(p.x + s.x / 2, p.y + s.y / 2);
    app->getDispatcher()->post(new ovo::MouseEvent(ovo::EVENT_MOUSE_DOWN, nullptr, nullptr, c, ulk::vector2(0, 0),
                                                   ovo::MOUSE_LEFT));
    app->getDispatcher()->post(new ovo::MouseEvent(ovo::EVENT_MOUSE_UP, nullptr, nullptr, c, ulk::vector2(0, 0),
                                                   ovo::MOUSE_LEFT));
    dispatch();
}

}  // namespace apptest
