/*
 * Checks how layers nest, count their children, die, move and pass through streams. A layer holds
 * a child count that setParent and a child's death change, and a count that falls back to zero
 * queues a kill message which takes effect when the layer is next stepped. Child positions follow
 * the parent's matrix, so tests step a parent before the child that depends on it. Records are
 * read in two phases: the object is built first, then ids are turned into pointers by
 * reconstructLinkage().
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ulk/streamio.h"
#include "zorvan/actors/Layer.h"
#include "zorvan/actors/Optional.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/actors/support/EnemyKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// Counts kill messages waiting in the object's queue without processing them, so a test can see
// that a layer was told to die before a step carries it out.
int countKills(const GameObject& object) {
    int n = 0;
    for (const Message* m : object.getMessages())
        if (m->getType() == Message::kKill) ++n;
    return n;
}

class Layers : public ::testing::Test {
protected:
    // The stream reader's two passes over one record.
    GameObject* readBack(const GameObject& object) {
        ulk::bbuffer record = recordOf(object);
        return readObject(game, record);
    }
    // ScrolledLayer is built from streams only: its record is a Layer's
    // with the bound box appended.
    ScrolledLayer* makeScrolledLayer(GameObject* parent, const ulk::vector4& at) {
        // This local registers itself with the match and must be the last object there when
        // pop_back() runs below. Creating another object in between would remove the wrong one and
        // leave the match pointing at a local that ends with this function.
        Layer layer;
        layer.setParent(parent);
        layer.setPosition(at);
        ulk::bbuffer body;
        layer.serialize(body);
        // The stand-in leaves the match; its place in the parent's count
        // passes to the object read.
        game.getObjects().pop_back();

        Bytes record;
        record.str("class zorvan::ScrolledLayer");
        // serialize() writes the body without a class name, so the name goes in front:
        // DeserializeObject() picks the class by it.
        record.bytes.insert(record.bytes.end(), body.bytes().begin(), body.bytes().end());
        // The corner with the greatest values comes first, then the one with the least.
        record.vec4(1500, 1500, 1500, 1).vec4(-1500, -1500, -1500, 1);  // bound box
        ulk::bbuffer in;
        in.write(record.bytes.data(), static_cast<int32_t>(record.bytes.size()));
        // Entries left from an earlier read must not be linked together with this one.
        clearLinkageQueue();
        GameObject* read = DeserializeObject(in);
        // The object joins the match before linking, in which its stored parent id becomes a
        // pointer.
        game.adopt(read);
        read->reconstructLinkage();
        // Gives null if the stream name led to another class, which is why callers assert the
        // result before using it.
        return dynamic_cast<ScrolledLayer*>(read);
    }

    EnemyMatch game;
};

TEST_F(Layers, ALayerHangsOnTheRootLayer) {
    Globals* root = getGlobals();
    Layer* layer = new Layer();
    EXPECT_EQ(root, layer->getParent());
    // The root starts with a count of 1, so one layer makes it 2. When that layer goes the count
    // returns to 1, not 0, and the root is not killed along with its last layer.
    EXPECT_EQ(2, root->getChildCount());
    EXPECT_EQ(kKindLayer, layer->getKind());
    // Registered once, by LayerBase.
    int seen = 0;
    for (GameObject* object : game.getObjects()) seen += object == layer;
    EXPECT_EQ(1, seen);
}

TEST_F(Layers, ReparentingRestoresTheOldLayersCount) {
    Layer* a = new Layer();
    Layer* b = new Layer();
    ChildLayer* child = new ChildLayer();
    child->setParent(a);
    EXPECT_EQ(1, a->getChildCount());
    // Moving the child takes a from 1 to 0 and b from 0 to 1. Only a layer whose count drops to
    // zero gets a kill, so a has one and b none.
    child->setParent(b);
    EXPECT_EQ(0, a->getChildCount());
    EXPECT_EQ(1, b->getChildCount());
    EXPECT_EQ(1, countKills(*a)) << "its last child left";
    EXPECT_EQ(0, countKills(*b));
    // Setting the same layer again changes no count and kills nothing.
    child->setParent(b);
    EXPECT_EQ(1, b->getChildCount());
    EXPECT_EQ(0, countKills(*b));
}

TEST_F(Layers, TheLastChildDyingKillsTheLayerOnce) {
    Globals* root = getGlobals();
    Layer* layer = new Layer();
    // Stepping a layer that has had no child yet does not kill it; it takes a count that falls
    // back to zero.
    layer->step();
    ChildLayer* first = new ChildLayer();
    ChildLayer* second = new ChildLayer();
    first->setParent(layer);
    second->setParent(layer);
    EXPECT_EQ(2, layer->getChildCount());

    game.sync().sendKillMessage(nullptr, first);
    // The kill acts when the child is stepped: the count goes from 2 to 1 and the layer gets no
    // message yet.
    first->step();
    EXPECT_EQ(0, countKills(*layer));
    game.sync().sendKillMessage(nullptr, second);
    game.sync().sendKillMessage(nullptr, second);  // a second kill detaches nothing more
    second->step();
    // The doubled kill must count once. A second detach would push the count below zero or queue
    // another kill for the layer.
    EXPECT_EQ(1, countKills(*layer));
    EXPECT_EQ(0, layer->getChildCount());

    // Until this step the layer's death is only a queued message; processing it also takes the
    // layer off the root.
    layer->step();
    EXPECT_TRUE(layer->isDead());
    EXPECT_EQ(1, root->getChildCount()) << "the dead layer left the root";
    EXPECT_FALSE(root->isDead());
}

TEST_F(Layers, RotatingLayersTurnInThePlayPlane) {
    const size_t before = game.draws;
    RotLayer* rot = new RotLayer();
    // The three draws happen although the checked parts of the axis come out as plain 0 and 1.
    // Leaving them out would change the number of draws a match makes.
    EXPECT_EQ(before + 3, game.draws) << "the spin axis draws three times";
    ChildRotLayer* childRot = new ChildRotLayer();
    EXPECT_EQ(before + 6, game.draws);
    for (HaveSpinAttrib<Layer>* l : {static_cast<HaveSpinAttrib<Layer>*>(rot)}) {
        EXPECT_EQ(0, l->axis.x);
        EXPECT_EQ(1, l->axis.z);
        EXPECT_EQ(0, l->axis.w);
    }
    EXPECT_EQ(1, childRot->axis.z);
    // A ChildRotLayer starts without a parent and must be given one, while a RotLayer hangs on the
    // root from the start.
    EXPECT_EQ(nullptr, childRot->getParent());
    EXPECT_EQ(getGlobals(), rot->getParent());
}

TEST_F(Layers, AChildFollowsARotatingLayer) {
    RotLayer* rot = new RotLayer();
    rot->setRotateSpeed(90);
    ChildLayer* child = new ChildLayer();
    child->setParent(rot);
    child->setPosition(ulk::vector4(10, 0, 0, 1));
    // The layer turns by 90 degrees first, then the child takes its place from the turned matrix:
    // (10, 0) becomes (0, 10). The tolerance covers the rounding of sine and cosine.
    game.stepOne(rot);
    game.stepOne(child);
    EXPECT_NEAR(0, child->getPosition().x, 1e-4);
    EXPECT_NEAR(10, child->getPosition().y, 1e-4);
    // The layer's inverse turns world vectors back into its frame.
    const ulk::vector4 local = ulk::matrix44::transform(rot->getInverseMatrix(), ulk::vector4(0, 10, 0, 0));
    EXPECT_NEAR(10, local.x, 1e-4);
    EXPECT_NEAR(0, local.y, 1e-4);
}

TEST_F(Layers, AScrolledLayerMovesByTheScrollInItsParentsFrame) {
    getGlobals()->scroll = ulk::vector4(5, 0, 0, 0);
    RotLayer* turned = new RotLayer();
    turned->setRotate(90);
    turned->step();

    ScrolledLayer* plain = makeScrolledLayer(getGlobals(), ulk::vector4(1, 2, 3, 1));
    ScrolledLayer* inTurned = makeScrolledLayer(turned, ulk::vector4(0, 0, 0, 1));
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, inTurned);
    EXPECT_EQ(turned, inTurned->getParent());

    game.stepOne(plain);
    game.stepOne(inTurned);
    // 1 + 5 = 6. The scroll has w = 0, so adding it leaves the position's w at 1.
    EXPECT_FLOAT_EQ(6, plain->getRelativePosition().x);
    EXPECT_FLOAT_EQ(2, plain->getRelativePosition().y);
    EXPECT_FLOAT_EQ(1, plain->getRelativePosition().w);
    // (5, 0, 0) in a frame turned by 90 degrees is (0, -5, 0).
    EXPECT_NEAR(0, inTurned->getRelativePosition().x, 1e-5);
    // The relative move differs from the scroll, but the world move does not: turning (0, -5) by
    // 90 degrees gives (5, 0) again.
    EXPECT_NEAR(-5, inTurned->getRelativePosition().y, 1e-5);
}

TEST_F(Layers, AScrolledLayerOutsideItsBoundDies) {
    // 1500 is the bound that makeScrolledLayer() writes into each record, so the two numbers have
    // to change together.
    ScrolledLayer* layer = makeScrolledLayer(getGlobals(), ulk::vector4(1500, 0, 0, 1));
    game.stepOne(layer);
    EXPECT_TRUE(layer->isDead()) << "a point on the bound's face is outside";
}

TEST_F(Layers, EveryLayerClassRoundTripsThroughTheRegistry) {
    struct Case {
        const char* name;
        // Each class needs its own setup, and as a function it runs only when the loop reaches its
        // case.
        std::function<GameObject*()> make;
    };
    RotLayer* parent = new RotLayer();
    const Case cases[] = {
        {"class zorvan::ChildLayer",
         [&] {
             ChildLayer* l = new ChildLayer();
             l->setParent(parent);
             return l;
         }},
        {"class zorvan::Layer", [] { return new Layer(); }},
        {"class zorvan::RotLayer",
         [] {
             RotLayer* l = new RotLayer();
             l->setRotateSpeed(2.5f);
             // Raises the child count without a real child, so the record carries a count other
             // than zero.
             l->attachChild();
             return l;
         }},
        {"class zorvan::ChildRotLayer", [] { return new ChildRotLayer(); }},
        {"class zorvan::ScrolledLayer",
         [this] { return makeScrolledLayer(getGlobals(), ulk::vector4(7, 8, 9, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* original = c.make();
        original->step();
        const ulk::bbuffer record = recordOf(*original);
        Bytes name;
        name.str(c.name);
        // Guards the iterator arithmetic below, which would run past the end of a shorter record.
        ASSERT_GE(record.bytes().size(), name.bytes.size());
        EXPECT_EQ(hex(name.bytes), hex(std::vector<char>(record.bytes().begin(),
                                                           record.bytes().begin() + name.bytes.size())));
        GameObject* read = readBack(*original);
        // On a dereferenced pointer to a polymorphic class typeid gives the dynamic type, so a
        // read that built a base class fails here.
        EXPECT_EQ(typeid(*original), typeid(*read));
        EXPECT_EQ(original->getParent(), read->getParent());
        // Writing the copy again and comparing all bytes also covers fields that have no getter.
        EXPECT_EQ(hex(record.bytes()), hex(recordOf(*read).bytes()));
    }
}

TEST_F(Layers, LayerRecordBytes) {
    Globals* root = getGlobals();
    root->step();
    Layer* layer = new Layer();
    layer->step();
    // Nothing may ask the layer for its world position before this point, or the last byte of the
    // record would no longer be 1.
    const ulk::bbuffer record = recordOf(*layer);
    Bytes expected;
    expected.str("class zorvan::Layer")       // stream name
        .gameObject(layer->getId())            // id, no message, alive
        .vec4(0, 0, 0, 1).identity().u8(0)  // relative position, matrix
        .i32(0)                                // ref
        .mat(ulk::matrix44())                // inverse matrix
        .i32(root->getId())                    // parent: the root layer
        .vec4(0, 0, 0, 1)                      // world position
        .mat(ulk::matrix44())                // parent matrix
        .u8(1);                           // world position not asked for since setParent
    EXPECT_EQ(hex(expected.bytes), hex(record.bytes()));
}

TEST_F(Layers, VerbsReachTheirLayers) {
    Layer* a = new Layer();
    ChildLayer* child = new ChildLayer();
    // any_cast matches the exact type, so the Layer pointer has to be stored as a GameObject
    // pointer. The int stored further down throws for the same reason.
    std::any parent = static_cast<GameObject*>(a);
    EXPECT_TRUE(child->call("setParent", &parent));
    EXPECT_EQ(1, a->getChildCount());
    std::any wrong = 3;
    EXPECT_THROW(child->call("setParent", &wrong), std::bad_any_cast);

    RotLayer* rot = new RotLayer();
    // The f suffix matters: a double in the std::any would not match a float.
    std::any speed = 3.0f;
    EXPECT_TRUE(rot->call("setRotateSpeed", &speed));
    EXPECT_EQ(3, rot->rotSpeed);
    std::any at = ulk::vector4(4, 5, 6, 1);
    EXPECT_TRUE(rot->call("setPosition", &at));
    EXPECT_EQ(4, rot->getRelativePosition().x);
    EXPECT_FALSE(rot->call("setposition", &at)) << "verbs compare exactly";

    const std::string text = child->describe();
    // The position is printed with two decimals and without w, and the parent by its class name.
    EXPECT_NE(std::string::npos, text.find("  ref: 0\n  relpos: 0.00, 0.00, 0.00\n  parent: class zorvan::Layer\n"))
        << text;
}

TEST_F(Layers, OptionalIsAPlainPositionedObject) {
    const size_t before = game.getObjects().size();
    Optional* o = new Optional();
    EXPECT_EQ(before + 1, game.getObjects().size());
    EXPECT_EQ(0, o->getKind());
    o->setPosition(ulk::vector4(1, -2.5f, 0, 1));
    const std::string text = o->describe();
    // The whole text is compared, so an added line or another number of decimals fails here.
    EXPECT_EQ("class zorvan::Optional\n  id: " + std::to_string(o->getId()) + "\n  pos: 1.00, -2.50, 0.00\n", text);
}

}  // namespace
