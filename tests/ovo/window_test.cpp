// The window tree: visibility, lookup, coordinates, hit tests with clipping,
// update order and closing.
#include "ovo/EventDispatcher.h"
#include "ovo/support/OvoTest.h"

using namespace ovo;
using ovotest::AppTest;
using ulk::vector2;

namespace {

class WindowTest : public AppTest {
protected:
    // An id left at 0 makes a window that findChild does not return.
    Window* make(Window* parent, vector2 position, vector2 size, int id = 0) {
        return new Window(parent, position, size, L"", id);
    }
};

TEST_F(WindowTest, AHiddenParentHidesItsWholeSubtree) {
    Window* parent = make(root, vector2(0, 0), vector2(10, 10));
    Window* child = make(parent, vector2(0, 0), vector2(5, 5));
    Window* grandchild = make(child, vector2(0, 0), vector2(5, 5));
    parent->setVisible(false);
    EXPECT_FALSE(child->isVisible());
    EXPECT_FALSE(grandchild->isVisible());
    // Hiding did not touch the descendants' own settings, so showing the parent alone brings them
    // back.
    parent->setVisible(true);
    EXPECT_TRUE(grandchild->isVisible());
}

TEST_F(WindowTest, FindChildLooksAtDirectChildrenWithNonZeroIds) {
    Window* a = make(root, vector2(0, 0), vector2(1, 1), 0);
    Window* b = make(root, vector2(0, 0), vector2(1, 1), 7);
    Window* c = make(root, vector2(0, 0), vector2(1, 1), 7);
    make(a, vector2(0, 0), vector2(1, 1), 9);
    EXPECT_EQ(nullptr, root->findChild(0));
    // Two children share id 7; the one added first is found.
    EXPECT_EQ(b, root->findChild(7));
    EXPECT_NE(c, root->findChild(7));
    EXPECT_EQ(nullptr, root->findChild(9));  // a grandchild
    // A window counts as its own ancestor.
    EXPECT_TRUE(root->isAncestorOf(root));
    EXPECT_TRUE(root->isAncestorOf(a->getChildren().front()));
    EXPECT_FALSE(a->isAncestorOf(b));
}

TEST_F(WindowTest, LocalAndGlobalCoordinatesRoundTrip) {
    Window* parent = make(root, vector2(100, 50), vector2(200, 200));
    Window* child = make(parent, vector2(10, 20), vector2(50, 50));
    EXPECT_FLOAT_EQ(110, child->getGlobalPosition().x);
    EXPECT_FLOAT_EQ(70, child->getGlobalPosition().y);
    // Lies outside the child and between whole pixels: the conversion to (113.5, 63) and back
    // neither clips nor rounds.
    const vector2 p(3.5f, -7);
    const vector2 back = child->globalToLocal(child->localToGlobal(p));
    EXPECT_FLOAT_EQ(p.x, back.x);
    EXPECT_FLOAT_EQ(p.y, back.y);
    child->moveBy(vector2(1, 1));
    EXPECT_FLOAT_EQ(111, child->getGlobalPosition().x);
}

TEST_F(WindowTest, HitTestsAreClippedByAncestorsUnlessUnclipped) {
    // In global terms the parent spans 100 to 200 both ways and the child x 150 to 250, y 110 to
    // 130. So (201, 115) is inside the child but cut off by the parent, and once unclipped only
    // the child's own edges count.
    Window* parent = make(root, vector2(100, 100), vector2(100, 100));
    // Half outside the parent, to the right.
    Window* child = make(parent, vector2(50, 10), vector2(100, 20));
    EXPECT_TRUE(child->hitTest(vector2(150, 115)));
    EXPECT_TRUE(child->hitTest(vector2(200, 115)));  // edges included
    EXPECT_FALSE(child->hitTest(vector2(201, 115)));
    child->setUnclipped(true);
    EXPECT_TRUE(child->hitTest(vector2(240, 115)));
    EXPECT_TRUE(child->hitTest(vector2(250, 130)));
    EXPECT_FALSE(child->hitTest(vector2(251, 130)));
}

TEST_F(WindowTest, UpdateRunsParentsBeforeChildrenInListOrder) {
    std::vector<int> order;
    struct Tracer : Window {
        std::vector<int>* order;
        Tracer(Window* p, std::vector<int>* o, int id) : Window(p, vector2(0, 0), vector2(1, 1), L"", id), order(o) {}
        void update() override {
            // Recorded before the base call, which goes on to the children; after it, 2 would come
            // before 1.
            order->push_back(getId());
            Window::update();
        }
    };
    auto* a = new Tracer(root, &order, 1);
    // A child of the first window, so 2 before 3 shows that a subtree is finished before the next
    // sibling starts.
    new Tracer(a, &order, 2);
    auto* c = new Tracer(root, &order, 3);
    c->setVisible(false);  // invisible windows update too
    root->update();
    EXPECT_EQ((std::vector<int>{1, 2, 3}), order);
}

TEST_F(WindowTest, ADetachingChildDoesNotDisturbTheUpdatePass) {
    std::vector<int> order;
    struct Leaver : Window {
        std::vector<int>* order;
        Leaver(Window* p, std::vector<int>* o, int id) : Window(p, vector2(0, 0), vector2(1, 1), L"", id), order(o) {}
        void update() override {
            order->push_back(getId());
            // Takes the window off the parent's list while the parent is walking it; the window
            // after it must still get its turn.
            if (getId() == 1) close();
        }
    };
    new Leaver(root, &order, 1);
    new Leaver(root, &order, 2);
    root->update();
    EXPECT_EQ((std::vector<int>{1, 2}), order);
    EXPECT_EQ(1u, root->getChildren().size());
    // Handles the close request while order, which the closed window points to, is still in scope.
    dispatch();
}

TEST_F(WindowTest, CloseDetachesAtOnceAndDeletesAtDispatch) {
    Window* w = make(root, vector2(0, 0), vector2(1, 1), 5);
    dispatch();
    ovotest::Recorder watcher(nullptr, {EVENT_CLOSE_REQUEST, EVENT_WINDOW_DESTROYED});
    w->close();
    // The pointer may still be used here because deletion waits for the dispatch.
    EXPECT_EQ(nullptr, w->getParent());
    EXPECT_TRUE(root->getChildren().empty());
    dispatch();
    ASSERT_EQ(2u, watcher.seen.size());
    EXPECT_EQ(w, watcher.seen[0].source);
    EXPECT_EQ(w, watcher.seen[0].destination);
    // By now the window is gone, so w serves only as an address to compare.
    EXPECT_EQ(w, watcher.seen[1].destroyed);
}

TEST_F(WindowTest, ConstructionPostsCreatedAndTakesTheDefaults) {
    dispatch();
    ovotest::Recorder watcher(nullptr, {EVENT_WINDOW_CREATED});
    dispatch();
    // Creation events seen so far are dropped, so only the window made below is counted.
    watcher.seen.clear();
    // Must come before the window is made, which takes its border colour while being built.
    app->setDefaultBorderColor(ulk::vector4(0.5f, 0.25f, 0, 1));
    Window* w = make(root, vector2(0, 0), vector2(1, 1));
    dispatch();
    ASSERT_EQ(1u, watcher.seen.size());
    EXPECT_EQ(w, watcher.seen[0].source);
    EXPECT_FLOAT_EQ(0.25f, w->getBorderColor().y);
    EXPECT_FLOAT_EQ(1.0f, w->getDrawOrder());
}

TEST_F(WindowTest, RaiseChildMovesItToTheEnd) {
    Window* a = make(root, vector2(0, 0), vector2(1, 1));
    Window* b = make(root, vector2(0, 0), vector2(1, 1));
    root->raiseChild(a);
    EXPECT_EQ(b, root->getChildren().front());
    EXPECT_EQ(a, root->getChildren().back());
    Window stranger(nullptr, vector2(0, 0), vector2(1, 1));
    // A window that is not a child is ignored, not added: the count stays 2, as it does for a null
    // child.
    root->raiseChild(&stranger);
    EXPECT_EQ(2u, root->getChildren().size());
    root->addChild(nullptr);
    EXPECT_EQ(2u, root->getChildren().size());
}

}  // namespace
