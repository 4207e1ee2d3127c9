/*
 * Checks the link between a game object and the controller that steers it: binding, message
 * forwarding, release on death, and storage in a byte stream. Driven owns its controller through a
 * counted pointer and passes events on, while Pilot logs what reaches it. Loading takes two
 * passes: the record is read first, leaving the controller unbound, and reconstructLinkage() then
 * turns the stored object id into a pointer. Malformed records and objects of the wrong class must
 * raise an Error with an exact text.
 */
#include <gtest/gtest.h>

#include "ulk/streamio.h"
#include "zorvan/core/Controler.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/support/FakeGame.h"

using namespace zorvan;
using namespace zorvan::test;

namespace zorvan {
namespace test {

// A solid that owns a controller and hands it its events the way the
// controller layer of the actors does.
class Driven : public Block {
public:
    Driven() {}
    // Reads in the order serialize() writes, the Block part first and the controller after it;
    // changing one side alone would misread the record.
    explicit Driven(ulk::bistream& in) : Block(in) { controler_ = DeserializeControler(in); }

    void serialize(ulk::bostream& out) const override {
        Block::serialize(out);
        SerializeControler(out, controler_);
    }
    void reconstructLinkage() override {
        Block::reconstructLinkage();
        if (controler_) controler_->reconstructLinkage();
    }
    void setControler(const boost::intrusive_ptr<IControler>& c) {
        // Binding comes before storing: setObject() throws for an object of the wrong class, and
        // the controller held until then stays in place.
        if (c) c->setObject(this);
        controler_ = c;
    }
    IControler* getControler() const { return controler_.get(); }

    // Block has the first claim on a verb. The controller is asked only when Block returns false,
    // and with no controller the verb stays unhandled.
    bool call(const std::string& verb, std::any* value) override {
        if (Block::call(verb, value)) return true;
        return controler_ ? controler_->call(verb, value) : false;
    }
    void onUpdate(UpdateMessage* m) override {
        if (controler_) controler_->onUpdate(m);
    }
    void onKill(KillMessage* m) override {
        if (controler_) controler_->onKill(m);
        // Dropping the pointer after the first kill means a second kill message finds no
        // controller to tell. If this was the last reference, the controller is destroyed here.
        controler_.reset();
        Block::onKill(m);
    }
    void onCall(CallMessage* m) override {
        // The result is ignored on purpose of the forwarding below: onCall() reaches the
        // controller whether or not the verb was handled.
        call(m->verb, &m->value);
        if (controler_) controler_->onCall(m);
    }

private:
    boost::intrusive_ptr<IControler> controler_;
};

class Pilot : public TControler<Driven> {
public:
    Pilot() : gone(nullptr) {}
    explicit Pilot(ulk::bistream& in) : TControler<Driven>(in), gone(nullptr) {}
    ~Pilot() override {
        // Lets a test see the destruction without touching the dead controller. The bool it points
        // to must outlive the Pilot.
        if (gone) *gone = true;
    }
    void onKill(KillMessage*) override { log.push_back("onKill"); }
    void onCall(CallMessage* m) override { log.push_back("onCall " + m->verb); }
    bool call(const std::string& verb, std::any*) override {
        log.push_back("call " + verb);
        // Reports each verb as not handled, so call() only leaves a trace in the log.
        return false;
    }
    std::vector<std::string> log;
    bool* gone;
};

ZORVAN_REGISTER_OBJECT(Driven, "class zorvan::test::Driven");
// This is the name found in stored records, and reading matches its case: "pilot" with a small p
// is refused below.
ZORVAN_REGISTER_CONTROLER(Pilot, "class zorvan::test::Pilot");

}  // namespace test
}  // namespace zorvan

namespace {

class Controlers : public ::testing::Test {
protected:
    // The linkage queue is not part of the fixture, so entries left by an earlier test are cleared
    // before each one.
    void SetUp() override { clearLinkageQueue(); }
    FakeGame game;
};

}  // namespace

TEST_F(Controlers, SetObjectChecksTheClass) {
    boost::intrusive_ptr<Pilot> pilot(new Pilot());
    EXPECT_EQ(pilot->setObject(nullptr), nullptr);
    EXPECT_EQ(pilot->getThreadSpecificMethod(), nullptr);

    Block* block = new Block();
    try {
        pilot->setObject(block);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "TControler::setObject()");
    }
    // The refused bind leaves the controller unbound rather than half set.
    EXPECT_EQ(pilot->getObject(), nullptr);

    Driven* driven = new Driven();
    EXPECT_EQ(pilot->setObject(driven), driven);
    EXPECT_EQ(pilot->getThreadSpecificMethod(), driven->getThreadSpecificMethod());
    EXPECT_EQ(pilot->getRefCount(), 1);  // the controller keeps no count on its object, nor the object here
}

TEST_F(Controlers, ACallMessageTheObjectDoesNotHandleReachesTheControllerTwice) {
    Driven* d = new Driven();
    boost::intrusive_ptr<Pilot> pilot(new Pilot());
    d->setControler(pilot);
    game.sync().sendCallMessage(nullptr, d, "jump", std::any(1));
    d->step();
    EXPECT_EQ(pilot->log, (std::vector<std::string>{"call jump", "onCall jump"}));
    // A verb the object handles itself reaches the controller only as onCall.
    pilot->log.clear();
    game.sync().sendCallMessage(nullptr, d, "setGroup", std::any(5u));
    d->step();
    EXPECT_EQ(d->getGroup(), 5u);
    EXPECT_EQ(pilot->log, (std::vector<std::string>{"onCall setGroup"}));
}

TEST_F(Controlers, AKilledObjectTellsItsControllerOnceAndLetsItGo) {
    Driven* d = new Driven();
    bool gone = false;
    Pilot* pilot = new Pilot();
    pilot->gone = &gone;
    // The raw pointer becomes a counted one for the call, and afterwards d holds the only
    // reference. From the step on, pilot may dangle, so only the flag is read.
    d->setControler(pilot);
    game.sync().sendKillMessage(nullptr, d);
    game.sync().sendKillMessage(nullptr, d);
    d->step();
    EXPECT_TRUE(gone);
    EXPECT_EQ(d->getControler(), nullptr);
}

TEST_F(Controlers, RecordsCarryTheObjectIdAndRelink) {
    Driven* d = new Driven();
    d->setControler(new Pilot());
    d->processMessages();
    ulk::bbuffer in = recordOf(*d);
    // The controller part ends the record: 4 bytes of length, 25 characters of class name and 4
    // bytes of object id, 33 in all.
    const size_t tail = in.bytes().size() - (4 + 25 + 4);
    const uint8_t id = static_cast<uint8_t>(d->getId());
    // The expected bytes carry the id in the lowest byte followed by three zeros, which holds only
    // below 256.
    ASSERT_LT(d->getId(), 256u);
    EXPECT_EQ(hex(std::vector<char>(in.bytes().begin() + tail, in.bytes().end())),
              hex(bytesOf({25, 0, 0, 0, 'c', 'l', 'a', 's', 's', ' ', 'z', 'o', 'r', 'v', 'a', 'n', ':', ':', 't', 'e',
                           's', 't', ':', ':', 'P', 'i', 'l', 'o', 't',  // controller name
                           id, 0, 0, 0})));                                // the object it drives
    // The original leaves the game before its copy, read from the record with the same id, is
    // adopted.
    game.releaseObject(d);

    GameObject* read = DeserializeObject(in);
    Driven* copy = static_cast<Driven*>(read);
    Pilot* pilot = static_cast<Pilot*>(copy->getControler());
    ASSERT_NE(pilot, nullptr);
    EXPECT_EQ(pilot->getObject(), nullptr);  // unbound until the second pass
    // The copy has to be in the game before the second pass, which binds the controller to it by
    // id.
    game.adopt(read);
    read->reconstructLinkage();
    EXPECT_EQ(pilot->getObject(), copy);
    EXPECT_EQ(pilot->getThreadSpecificMethod(), &game.sync());
    EXPECT_EQ(pilot->getRefCount(), 1);
    // Reading moves only the read position, so the buffer still holds the full record to compare
    // with.
    EXPECT_EQ(recordOf(*read).bytes(), in.bytes());
}

TEST_F(Controlers, NullAndUnboundControllers) {
    ulk::bbuffer none;
    SerializeControler(none, nullptr);
    EXPECT_EQ(hex(none.bytes()), "04 00 00 00 6E 75 6C 6C ");
    ulk::writeInt32(none, 99);  // the enclosing body goes on
    EXPECT_EQ(DeserializeControler(none), nullptr);
    // A null controller is just the string "null", 4 bytes of length plus 4 characters, with no id
    // behind it. The 99 after it must stay unread.
    EXPECT_EQ(none.tellRead(), 8);

    ulk::bbuffer unbound;
    SerializeControler(unbound, new Pilot());
    EXPECT_EQ(hex(std::vector<char>(unbound.bytes().end() - 4, unbound.bytes().end())), "00 00 00 00 ");
    boost::intrusive_ptr<IControler> read = DeserializeControler(unbound);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getRefCount(), 1);
    // An id of 0 stands for no object: the second pass leaves the controller unbound and raises
    // nothing.
    read->reconstructLinkage();
    EXPECT_EQ(static_cast<Pilot*>(read.get())->getObject(), nullptr);
}

TEST_F(Controlers, HostileControllerRecords) {
    struct Case {
        std::vector<char> bytes;
        std::string text;
    };
    ulk::bbuffer unknown;
    ulk::writeString(unknown, "class zorvan::test::pilot");
    ulk::writeInt32(unknown, 0u);
    ulk::bbuffer cut;
    ulk::writeString(cut, "class zorvan::test::Pilot");
    // Only two of the four id bytes follow the name, so the error can still name the class. In the
    // last case the name itself is cut, and the text has none.
    ulk::writeValue(cut, static_cast<uint16_t>(0));
    const Case cases[] = {
        {unknown.bytes(), "DeserializeControler() : class zorvan::test::pilot"},
        {cut.bytes(), "DeserializeControler() : class zorvan::test::Pilot : truncated stream"},
        {bytesOf({4, 0, 0, 0, 'n', 'u'}), "DeserializeControler() : truncated stream"},
    };
    for (const Case& c : cases) {
        ulk::bbuffer in;
        in.bytes() = c.bytes;
        try {
            DeserializeControler(in);
            // Unlike FAIL(), this records the failure and lets the remaining cases run.
            ADD_FAILURE() << c.text;
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), c.text);
        }
    }
}

TEST_F(Controlers, RelinkingToAnObjectOfAnotherClassRaises) {
    Block* block = new Block();
    ulk::bbuffer in;
    ulk::writeString(in, "class zorvan::test::Pilot");
    ulk::writeInt32(in, block->getId());
    // Reading succeeds although the id belongs to a Block; the class is compared only when the
    // link is made.
    boost::intrusive_ptr<IControler> c = DeserializeControler(in);
    try {
        c->reconstructLinkage();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "class zorvan::test::Block / class zorvan::test::Driven (" +
                                             std::to_string(block->getId()) +
                                             ")ReconstructLinkage() : type not matched\n");
    }
}
