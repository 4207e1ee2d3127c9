// Subscriptions, dispatch order, handled counters, raising, deferred
// deletion and posts from another thread.
#include <SDL.h>

#include <atomic>
#include <thread>

#include "ovo/EventDispatcher.h"
#include "ovo/Panel.h"
#include "ovo/Timer.h"
#include "ovo/support/OvoTest.h"

using namespace ovo;
using ovotest::AppTest;
using ovotest::Recorder;

namespace {

// Checks how the dispatcher orders subscribers, drains its queue and ends the life of windows.
// Events go in through post() and come out in dispatch(), which also delivers what handlers post
// meanwhile and deletes closed windows once their close request has gone round. Small window
// classes log their name, answer as a panel or flag their own deletion, so order and lifetime can
// be read from plain test variables. The last tests post from a second thread and from SDL timers,
// where counts must be exact although the timing varies.
const int kCode = EVENT_MOUSE_DOWN;

// Appends its name to a shared log when it receives an event.
class Logger : public Window {
public:
    // The log is shared by several loggers and not owned, so it must be declared before them and
    // outlive them.
    Logger(Window* parent, std::vector<std::string>* log, std::string name, bool answer = false)
        : Window(parent, ulk::vector2(0, 0), ulk::vector2(10, 10)), log_(log), name_(std::move(name)),
          answer_(answer) {
        subscribe(kCode);
    }
    bool handleEvent(Event*) override {
        log_->push_back(name_);
        return answer_;
    }

private:
    std::vector<std::string>* log_;
    std::string name_;
    bool answer_;
};

// Answers true as a Panel, which lets a test look at the panel counter separately from the general
// one.
class PanelAnswer : public Panel {
public:
    explicit PanelAnswer(Window* parent) : Panel(parent, ulk::vector2(0, 0), ulk::vector2(1, 1)) { subscribe(kCode); }
    bool handleEvent(Event*) override { return true; }
};

// Records a flag while alive so that a test can tell when it was deleted.
class Mortal : public Window {
public:
    // The flag belongs to the test and must outlive the window, because the destructor writes
    // through this pointer.
    Mortal(Window* parent, bool* alive) : Window(parent, ulk::vector2(0, 0), ulk::vector2(1, 1)), alive_(alive) {
        *alive_ = true;
    }
    ~Mortal() override { *alive_ = false; }

private:
    bool* alive_;
};

class DispatcherTest : public AppTest {
protected:
    // Looks the dispatcher up on each call instead of keeping it, since one test replaces app
    // halfway through.
    EventDispatcher& d() { return *app->getDispatcher(); }
    // The new event is handed over to the dispatcher, so callers never delete it.
    void post(int type, Window* source = nullptr, Window* destination = nullptr) {
        d().post(new Event(type, source, destination));
    }
};

TEST_F(DispatcherTest, LaterSubscribersComeFirstAndEachClientIsListedOnce) {
    std::vector<std::string> log;
    Logger a(nullptr, &log, "a");
    Logger b(nullptr, &log, "b");
    a.subscribe(kCode);  // again: still once, still behind b
    // A null client is ignored, which is why the count at the end is still 2.
    d().subscribe(nullptr, kCode);
    dispatch();  // the two creation events
    post(kCode);
    dispatch();
    EXPECT_EQ((std::vector<std::string>{"b", "a"}), log);
    EXPECT_EQ(2u, d().getSubscribers(kCode).size());
}

TEST_F(DispatcherTest, CountersTellLaterSubscribersWhoActed) {
    Recorder below(nullptr, {kCode});
    PanelAnswer panel(nullptr);
    Recorder plain(nullptr, {kCode}, true);
    // Delivery order: plain, panel, below.
    post(kCode);
    dispatch();
    ASSERT_EQ(1u, plain.seen.size());
    // The recorder created last is served first, so nobody has handled the event yet; the oldest
    // one comes last and sees one mark in each counter.
    EXPECT_EQ(0, plain.seen[0].handledCount);
    ASSERT_EQ(1u, below.seen.size());
    EXPECT_EQ(1, below.seen[0].handledCount);
    EXPECT_EQ(1, below.seen[0].panelHandledCount);
}

TEST_F(DispatcherTest, EventsPostedByHandlersArriveInTheSamePass) {
    struct Echo : Recorder {
        Echo() : Recorder(nullptr, {kCode, EVENT_MOUSE_UP}) {}
        bool handleEvent(Event* e) override {
            Recorder::handleEvent(e);
            // The check on the type matters: this class also subscribes to the event it posts, and
            // answering that one too would keep the pass going for ever.
            if (e->type == kCode) postEvent(new Event(EVENT_MOUSE_UP, this, nullptr));
            return false;
        }
    } echo;
    post(kCode);
    dispatch();
    EXPECT_EQ((std::vector<int>{kCode, EVENT_MOUSE_UP}), echo.types());
    EXPECT_EQ(0u, d().getQueueSize());
}

TEST_F(DispatcherTest, ClosingDropsQueuedEventsButStillReportsTheDestruction) {
    Recorder watcher(nullptr, {kCode, EVENT_WINDOW_DESTROYED, EVENT_CLOSE_REQUEST});
    bool alive = false;
    Window* doomed = new Mortal(root, &alive);
    dispatch();
    // Naming the window as source does no harm here, as this event is queued ahead of the close
    // request and is delivered before the deletion.
    post(kCode, doomed, nullptr);
    doomed->close();
    post(kCode, nullptr, doomed);
    post(kCode);
    // close() takes the window out of its parent at once, but the object itself lives on until the
    // dispatch.
    EXPECT_TRUE(root->getChildren().empty());
    EXPECT_TRUE(alive);
    dispatch();
    EXPECT_FALSE(alive);
    // The first press came before the close request; the later one named the
    // window and went with it; the destruction notice queues behind the rest.
    EXPECT_EQ((std::vector<int>{kCode, EVENT_CLOSE_REQUEST, kCode, EVENT_WINDOW_DESTROYED}), watcher.types());
    // An empty destination proves that the third entry is the press without a target, not the one
    // addressed to the closed window.
    EXPECT_EQ(nullptr, watcher.seen[2].destination);
    // The window no longer exists, so the notice serves only to compare its address.
    EXPECT_EQ(doomed, watcher.of(EVENT_WINDOW_DESTROYED)[0].destroyed);
}

TEST_F(DispatcherTest, CloseRequestedTwiceDeletesOnceAfterEverySubscriberSawIt) {
    bool alive = false;
    Window* doomed = new Mortal(root, &alive);
    struct Checker : Recorder {
        bool* alive;
        std::vector<bool> aliveWhenSeen;
        explicit Checker(bool* a) : Recorder(nullptr, {EVENT_CLOSE_REQUEST}), alive(a) {}
        bool handleEvent(Event* e) override {
            // Reads the flag during delivery; a window deleted before the last subscriber was
            // served would show up as false.
            aliveWhenSeen.push_back(*alive);
            return Recorder::handleEvent(e);
        }
    };
    Checker first(&alive);
    Checker second(&alive);
    doomed->close();
    doomed->close();
    dispatch();
    EXPECT_FALSE(alive);
    // One entry means that the two close() calls led to a single request.
    EXPECT_EQ((std::vector<bool>{true}), first.aliveWhenSeen);
    EXPECT_EQ((std::vector<bool>{true}), second.aliveWhenSeen);
}

TEST_F(DispatcherTest, RaisedWindowsAndTheirChildrenGoAheadOfEveryone) {
    std::vector<std::string> log;
    Window top(nullptr, ulk::vector2(0, 0), ulk::vector2(1, 1));
    Logger other(nullptr, &log, "other");
    Logger dialog(root, &log, "dialog");
    // Declared after its parent, so it is destroyed before it.
    Logger widget(&dialog, &log, "widget");
    Logger later(nullptr, &log, "later");
    // Subscription order alone would give later, widget, dialog, other. The raise moves the dialog
    // to the front and its child ahead of it, and takes effect only during dispatch().
    dialog.bringToFront();
    dispatch();  // creation events; the raise applies after the first one
    // Once raised, the dialog and its child also receive the remaining creation events and log
    // them, so the log has to be emptied before the press.
    log.clear();
    post(kCode);
    dispatch();
    EXPECT_EQ((std::vector<std::string>{"widget", "dialog", "later", "other"}), log);
    // The raised window was put into every code's list, even codes it never
    // subscribed to.
    auto created = d().getSubscribers(EVENT_WINDOW_CREATED);
    EXPECT_EQ(static_cast<EventClient*>(&widget), created.front());
}

TEST_F(DispatcherTest, EventsWithoutSubscribersStillReachTheApplication) {
    struct HookApp : App {
        std::vector<int> seen;
        HookApp() : App(0, nullptr) {}
        bool handleEvent(Event* e) override {
            seen.push_back(e->type);
            return App::handleEvent(e);
        }
    };
    // The fixture's root and app are released first, root before app, and the members then updated
    // so that the teardown deals with the new application.
    root->release();
    root = nullptr;
    app->release();
    auto* hook = new HookApp();
    app = hook;
    post(77);
    dispatch();
    // No window was created under the new application, so the posted code is the only event it
    // sees.
    EXPECT_EQ((std::vector<int>{77}), hook->seen);
}

TEST_F(DispatcherTest, AClientDeletedInsideAHandlerIsSkipped) {
    // Not how windows end, but a stray direct delete must not leave the
    // pass walking a dead client.
    std::vector<std::string> log;
    Logger* victim = new Logger(nullptr, &log, "victim");
    struct Killer : Window {
        Window** victim;
        explicit Killer(Window** v) : Window(nullptr, ulk::vector2(0, 0), ulk::vector2(0, 0)), victim(v) {
            subscribe(kCode);
        }
        bool handleEvent(Event*) override {
            // The logger subscribed earlier and is therefore next in line in the very pass that is
            // running now.
            delete *victim;
            *victim = nullptr;
            return false;
        }
    };
    Window* v = victim;
    // The killer gets the address of v, so the test can see through v that the deletion took
    // place.
    Killer killer(&v);
    post(kCode);
    dispatch();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(nullptr, v);
    // Only the killer is left, so the deletion also took the logger out of the list.
    EXPECT_EQ(1u, d().getSubscribers(kCode).size());
}

TEST_F(DispatcherTest, NullEventsAreIgnored) {
    // Empties the queue first, so that a size of 0 afterwards can only mean that the null was not
    // queued.
    dispatch();
    d().post(nullptr);
    EXPECT_EQ(0u, d().getQueueSize());
}

TEST_F(DispatcherTest, PostsFromAnotherThreadDuringDispatchArriveByTheNextPass) {
    Recorder target(nullptr, {kCode});
    std::atomic<bool> go{false};
    std::atomic<int> posted{0};
    const int kPosts = 2000;
    std::thread poster([&] {
        while (!go) std::this_thread::yield();
        for (int i = 0; i < kPosts; ++i) {
            app->getDispatcher()->post(new Event(kCode, nullptr, &target));
            // Counted only after post() has returned, so once the main thread reads 2000, every
            // event is already queued or delivered.
            ++posted;
        }
    });
    go = true;
    while (posted < kPosts) dispatch();
    poster.join();
    // The loop can end with events still queued after its last pass; this one collects them, and
    // the exact count shows that none was lost or doubled.
    dispatch();
    EXPECT_EQ(static_cast<size_t>(kPosts), target.seen.size());
}

// The SDL timer thread posts through the callback; a removed timer posts
// nothing, even if its owner is deleted right after.
TEST_F(DispatcherTest, TimerEventsReachTheirOwnerAndStopWhenRemoved) {
    Recorder owner(nullptr, {EVENT_TIMER});
    TimerRecord record;
    record.owner = &owner;
    ASSERT_TRUE(startTimer(record, 5));
    // A limit of three seconds keeps the test from hanging if the timer never fires.
    const Uint32 deadline = SDL_GetTicks() + 3000;
    while (owner.seen.empty() && SDL_GetTicks() < deadline) {
        dispatch();
        SDL_Delay(1);
    }
    ASSERT_EQ(1u, owner.seen.size());
    EXPECT_EQ(&owner, owner.seen[0].destination);
    EXPECT_EQ(nullptr, record.id);  // one-shot: removed itself

    for (int i = 0; i < 50; ++i) {
        auto* shortLived = new Recorder(nullptr, {EVENT_TIMER});
        TimerRecord r;
        r.owner = shortLived;
        // Timers run for 1 to 3 ms and the wait is 0 to 3 ms, so removal falls before, around and
        // after the firing. With i = 3, a 1 ms timer meets a 3 ms wait.
        ASSERT_TRUE(startTimer(r, 1 + i % 3));
        SDL_Delay(i % 4);
        // The timer must be removed before its owner is deleted, or the callback could still post
        // to an owner that is gone.
        removeTimer(r);
        delete shortLived;  // drops any event already queued for it
        dispatch();
    }
    // Leaves time for a late callback to post before the last pass; the first owner must still
    // have just its one event.
    SDL_Delay(30);
    dispatch();
    EXPECT_EQ(1u, owner.seen.size());
}

}  // namespace
