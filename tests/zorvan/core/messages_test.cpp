/*
 * Exercises the message system: pools that recycle messages, the queue of each object, and the
 * byte form of both messages and queues. A send takes a message from the pool of its kind and puts
 * it in the receiver's queue; processMessages() then dispatches the queue and frees the messages.
 * Reading takes two passes: the first leaves object ids in a shared linkage queue, and
 * reconstructLinkage() later turns them into pointers. That queue must therefore be empty before a
 * read, and the objects named by the ids must be in the game before the second pass.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/support/FakeGame.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class Messages : public ::testing::Test {
protected:
    // The linkage queue is not part of the fixture, so entries left by an earlier test would
    // otherwise be resolved in this one.
    void SetUp() override { clearLinkageQueue(); }
    FakeGame game;
    ThreadSpecificMethodSync& sync() { return game.sync(); }

    // Every message of every pool back in the free state.
    bool allFree() {
        bool free = true;
        // A generic lambda, because each kind has a pool of its own type. It walks by index over
        // the full size, wherever the cursor stands.
        auto check = [&](auto& pool) {
            for (size_t i = 0; i < pool.size(); ++i) free = free && !pool.at(i)->inUse;
        };
        check(sync().getPool<ConstructMessage>());
        check(sync().getPool<UpdateMessage>());
        check(sync().getPool<KillMessage>());
        check(sync().getPool<DamageMessage>());
        check(sync().getPool<DestroyMessage>());
        check(sync().getPool<CollideMessage>());
        check(sync().getPool<AccelMessage>());
        check(sync().getPool<CallMessage>());
        return free;
    }

    // Reads an object record and runs the second pass, as a state read does.
    GameObject* readBack(ulk::bbuffer& in) {
        clearLinkageQueue();
        GameObject* object = DeserializeObject(in);
        // Adoption comes before the second pass because the object's own queued messages name it
        // as receiver by id, and that id has to be found in the game.
        game.adopt(object);
        object->reconstructLinkage();
        // An entry left over here would be a reference that was read but never resolved.
        EXPECT_TRUE(getLinkageQueue().empty());
        return object;
    }
};

// The highest type code the messages in these tests use is 8, for CallMessage, so 9 belongs to no
// kind.
struct OddMessage : Message {
    int32_t getType() const override { return 9; }
};

}  // namespace

TEST(MessagePoolTest, TakesTheFirstFreeFromTheCursorAndGrowsWhenNoneIs) {
    MessagePool<KillMessage> pool;
    for (int i = 0; i < 4; ++i) pool.takeMessage();
    // Taking a message moves the cursor but does not mark the message, so the test marks the first
    // three by hand.
    for (int i = 0; i < 3; ++i) pool.at(i)->inUse = true;
    pool.rewind();
    // After the rewind the scan starts at 0, passes the busy messages 0 to 2 and stops at 3, which
    // leaves the cursor at 4.
    EXPECT_EQ(pool.takeMessage(), pool.at(3));
    EXPECT_EQ(pool.getCursor(), 4u);

    pool.at(3)->inUse = true;
    pool.rewind();
    // With 0 to 3 busy the scan finds nothing free, so the pool appends a message at index 4.
    KillMessage* fifth = pool.takeMessage();
    EXPECT_EQ(pool.size(), 5u);
    EXPECT_EQ(fifth, pool.at(4));
    // Fresh values.
    EXPECT_FALSE(fifth->inUse);
    EXPECT_EQ(fifth->sender, nullptr);
}

TEST(MessagePoolTest, AFreedMessageWaitsForTheRewind) {
    MessagePool<DamageMessage> pool;
    DamageMessage* first = pool.takeMessage();
    first->inUse = true;
    first->inUse = false;  // handled this frame
    // The freed message lies behind the cursor and is not looked at again until the rewind, so two
    // takes in one frame give two different messages.
    EXPECT_NE(pool.takeMessage(), first);
    pool.rewind();
    EXPECT_EQ(pool.takeMessage(), first);
}

TEST(MessageFreshValues, AreTheDocumentedDefaults) {
    CollideMessage c;
    EXPECT_EQ(c.position.w, 1.0f);
    EXPECT_EQ(c.normal.w, 1.0f);
    EXPECT_EQ(c.depth, 0.0f);
    EXPECT_EQ(c.reserved, 0u);
    AccelMessage a;
    EXPECT_EQ(a.accel.w, 1.0f);
    CallMessage m;
    EXPECT_TRUE(m.verb.empty());
    EXPECT_FALSE(m.value.has_value());
}

TEST_F(Messages, OnlyTheFirstDestroyOfAPassIsDispatchedAndKillEndsIt) {
    Probe* p = new Probe();
    p->processMessages();  // construct
    p->log.clear();
    // Two destroys are queued with different values, so the log shows which of them reached the
    // handler.
    sync().sendDestroyMessage(nullptr, p, 1);
    sync().sendDestroyMessage(nullptr, p, 2);
    sync().sendDamageMessage(nullptr, p, 0.5f, nullptr);
    p->processMessages();
    // The second destroy is skipped, but the damage behind it is still handled. The test sends no
    // kill: it is posted during the pass and lands behind the damage, which is why it comes last.
    EXPECT_EQ(p->log, (std::vector<std::string>{"destroy 1", "damage 0.5", "kill"}));
    EXPECT_TRUE(p->isDead());
    EXPECT_TRUE(p->getMessages().empty());
    // A pool size of 1 shows that the pass took a single KillMessage, although two destroys were
    // queued.
    EXPECT_EQ(sync().getPool<KillMessage>().size(), 1u);
    EXPECT_TRUE(allFree());
}

TEST_F(Messages, MessagesBehindAKillAreDroppedUnhandled) {
    Probe* p = new Probe();
    sync().sendKillMessage(nullptr, p);
    sync().sendAccelMessage(nullptr, p, ulk::vector4(1, 0, 0, 1));
    p->processMessages();
    // The object was not processed beforehand, so its construct message still heads the queue. The
    // accel message behind the kill leaves no entry.
    EXPECT_EQ(p->log, (std::vector<std::string>{"construct", "kill"}));
    // This includes the accel message: being dropped without a handler call must still return it
    // to its pool.
    EXPECT_TRUE(allFree());
}

TEST_F(Messages, DispatchOfAnUnknownTypeRaises) {
    Probe* p = new Probe();
    OddMessage odd;
    try {
        // Calls dispatch directly, so the odd message never enters a queue or a pool.
        p->dispatch(&odd);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "HaveMessageQueue::dispatch() : unknown type");
    }
}

TEST_F(Messages, AnEmptyQueueWritesItsCountOnly) {
    Probe* p = new Probe();
    p->processMessages();
    ulk::bbuffer out;
    p->serialize(out);
    // Id 4, count 4, two flags of one byte each and a position of 16 bytes make 26.
    ASSERT_EQ(out.size(), 4 + 4 + 2 + 16);
    // Bytes 4 to 7 hold the count. The text ends in a space because hex() puts one after each
    // byte, the last included.
    EXPECT_EQ(hex(std::vector<char>(out.bytes().begin() + 4, out.bytes().begin() + 8)), "00 00 00 00 ");
}

TEST_F(Messages, QueuedMessagesGoIntoTheRecordInOrder) {
    Probe* p = new Probe();
    Probe* other = new Probe();
    p->processMessages();
    sync().sendDamageMessage(other, p, 2.0f, other);
    // The normal is given with w = 1, yet the record below holds w = 0 for it; the position keeps
    // its w of 1.
    sync().sendCollideMessage(nullptr, p, ulk::vector4(1, 2, 3, 1), ulk::vector4(0, 1, 0, 1), 0.5f);
    ulk::bbuffer out;
    p->serialize(out);
    const uint8_t pid = static_cast<uint8_t>(p->getId());
    const uint8_t oid = static_cast<uint8_t>(other->getId());
    // The expected bytes give an id one byte followed by three zeros, which holds only below 256.
    ASSERT_LT(other->getId(), 256u);
    EXPECT_EQ(hex(out.bytes()), hex(bytesOf({
                                    pid, 0, 0, 0,  // id
                                    2, 0, 0, 0,    // two messages
                                    4, 0, 0, 0,    // DamageMessage
                                    oid, 0, 0, 0,  //   sender
                                    pid, 0, 0, 0,  //   receiver
                                    1,             //   in use
                                    oid, 0, 0, 0,  //   source
                                    0, 0, 0, 0x40, //   amount 2.0f
                                    6, 0, 0, 0,    // CollideMessage
                                    0, 0, 0, 0,    //   no sender
                                    pid, 0, 0, 0,  //   receiver
                                    1,             //   in use
                                    0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40, 0, 0, 0x80, 0x3F,  // position
                                    0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0,  // normal, w = 0
                                    0, 0, 0, 0x3F,                                      //   depth 0.5f
                                    0, 0, 0, 0,                                         //   reserved
                                    0,                                                  // killed
                                    0,                                                  // destroyed
                                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F,  // position
                                })));
}

TEST_F(Messages, EveryKindRoundTripsThroughARecord) {
    Probe* p = new Probe();
    Probe* other = new Probe();
    // p keeps its ConstructMessage too.
    sync().sendUpdateMessage(other, p);
    sync().sendKillMessage(other, p);
    sync().sendDamageMessage(nullptr, p, 3.0f, other);
    sync().sendDestroyMessage(other, p, 7);
    sync().sendCollideMessage(other, p, ulk::vector4(1, 2, 3, 1), ulk::vector4(0, 0, 1, 0), 0.25f);
    sync().sendAccelMessage(other, p, ulk::vector4(0, 1, 0, 1));
    sync().sendCallMessage(other, p, "setGroup", std::any(3u));
    ulk::bbuffer in = recordOf(*p);
    // The original leaves the game before its record is read, so the id in the record stands for
    // the new object alone. The other object stays, since the messages refer to it.
    game.releaseObject(p);

    GameObject* read = readBack(in);
    // Comparing the whole record also covers the fields not checked one by one below.
    EXPECT_EQ(recordOf(*read).bytes(), in.bytes());
    const std::vector<Message*>& q = read->getMessages();
    // The construct message from creation plus the seven sent above.
    ASSERT_EQ(q.size(), 8u);
    EXPECT_EQ(q[0]->getType(), Message::kConstruct);
    EXPECT_EQ(q[1]->sender, other);
    EXPECT_EQ(q[3]->sender, nullptr);
    EXPECT_EQ(static_cast<DamageMessage*>(q[3])->source, other);
    EXPECT_EQ(static_cast<DestroyMessage*>(q[4])->value, 7u);
    CallMessage* call = static_cast<CallMessage*>(q[7]);
    EXPECT_EQ(call->verb, "setGroup");
    // The exact type matters: any_cast to unsigned int throws if the value came back as an int.
    ASSERT_EQ(call->value.type(), typeid(unsigned int));
    EXPECT_EQ(std::any_cast<unsigned int>(call->value), 3u);
    // The messages were sent to p, but after linking they point to the object that was read.
    for (Message* m : q) EXPECT_EQ(m->receiver, read);
}

TEST_F(Messages, AMessageReadIntoAQueueIsInUseWhateverTheStreamSays) {
    Probe* p = new Probe();
    ulk::bbuffer in = recordOf(*p);  // one ConstructMessage
    game.releaseObject(p);
    // The offsets add up to byte 49: name length 4, name 25, id 4, count 4, type 4, sender 4 and
    // receiver 4.
    in.bytes()[4 + 25 + 4 + 4 + 4 + 4 + 4] = 0;  // its in-use byte, after name, id, count, type, ids
    GameObject* read = readBack(in);
    Message* m = read->getMessages().at(0);
    EXPECT_TRUE(m->inUse);
    // Puts the cursor back at the start, so the take below would hand out m if it counted as free.
    sync().rewindPools();
    // The pool passes over it while it waits in the queue.
    EXPECT_NE(sync().getPool<ConstructMessage>().takeMessage(), m);
}

TEST_F(Messages, HostileQueuesRaiseAndLeaveEveryMessageFree) {
    Probe* p = new Probe();
    Probe* other = new Probe();
    other->processMessages();
    // The queue now holds the construct message from creation, 13 bytes in the record, followed by
    // this damage message of 21 bytes.
    sync().sendDamageMessage(other, p, 1.0f, nullptr);
    const std::vector<char> good = recordOf(*p).bytes();
    game.releaseObject(p);
    // Counted after p is released, so an object left half built by a failed read would show up as
    // a higher count.
    const int32_t live = getLiveObjectCount();
    // Offset 33, where the message count starts: name length 4, name 25, id 4.
    const size_t countAt = 4 + 25 + 4;

    struct Case {
        const char* what;
        std::function<void(std::vector<char>&)> spoil;
        const char* text;  // expected start of the error text
    };
    // The first case turns the count 2 into 0x7F000002. The third keeps 15 bytes of the damage
    // message: type, sender, receiver and in-use byte take 13, so two of the four source bytes
    // remain. The last removes 17 of the 18 bytes behind the queue and so leaves one of the two
    // flags.
    const Case cases[] = {
        {"count beyond the bytes left", [&](std::vector<char>& b) { b[countAt + 3] = 0x7F; },
         "HaveMessageQueue::HaveMessageQueue() : bad message count"},
        {"type 9", [&](std::vector<char>& b) { b[countAt + 4 + 13] = 9; },  // second message's type
         "ThreadSpecificMethod::deserializeMessage() : unknown type\n9"},
        {"cut inside a message", [&](std::vector<char>& b) { b.resize(countAt + 4 + 13 + 15); }, "ThreadSpecificMethod"},
        {"cut after the queue", [&](std::vector<char>& b) { b.resize(b.size() - 17); }, "GameObject::GameObject()"},
    };
    for (const Case& c : cases) {
        ulk::bbuffer in;
        in.bytes() = good;
        c.spoil(in.bytes());
        try {
            DeserializeObject(in);
            ADD_FAILURE() << c.what;
        } catch (const Error& e) {
            // A find result of 0 means that the error text starts with the expected text.
            EXPECT_EQ(std::string(e.what()).find(c.text), 0u) << c.what << ": " << e.what();
        }
        EXPECT_EQ(getLiveObjectCount(), live) << c.what;
        EXPECT_TRUE(allFree()) << c.what;
    }
}

TEST_F(Messages, ARelinkedIdOfNoObjectRaises) {
    Probe* p = new Probe();
    Probe* other = new Probe();
    sync().sendKillMessage(other, p);
    // Saved now, because the object is gone by the time the error text is compared.
    const uint32_t otherId = other->getId();
    ulk::bbuffer in = recordOf(*p);
    game.releaseObject(p);
    game.releaseObject(other);
    clearLinkageQueue();
    // The read itself succeeds, since it does not look ids up; the missing sender is noticed in
    // the second pass.
    GameObject* read = DeserializeObject(in);
    game.adopt(read);
    try {
        read->reconstructLinkage();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "class zorvan::GameObject (" + std::to_string(otherId) +
                                             ")ReconstructLinkage() : object not found\n");
    }
}

TEST_F(Messages, EachKindsBodyBytes) {
    Probe* p = new Probe();
    Probe* q = new Probe();
    ASSERT_LT(q->getId(), 256u);
    const int pid = static_cast<int>(p->getId());
    const int qid = static_cast<int>(q->getId());
    struct Case {
        const char* what;
        std::function<void()> send;  // posts one message from q to p
        std::vector<char> bytes;
    };
    ThreadSpecificMethodSync& s = sync();
    // These nine bytes follow the type code in each kind listed here.
    const std::vector<char> head = bytesOf({qid, 0, 0, 0, pid, 0, 0, 0, 1});  // sender, receiver, in use
    // Numbers are little-endian, so 0x01020304 becomes 4, 3, 2, 1 and 1.0f, which is 0x3F800000,
    // becomes 0, 0, 0x80, 0x3F. Damage and collide have their bytes spelled out in
    // QueuedMessagesGoIntoTheRecordInOrder.
    const Case cases[] = {
        {"update", [&] { s.sendUpdateMessage(q, p); }, concatBytes(bytesOf({2, 0, 0, 0}), head)},
        {"kill", [&] { s.sendKillMessage(q, p); }, concatBytes(bytesOf({3, 0, 0, 0}), head)},
        {"destroy", [&] { s.sendDestroyMessage(q, p, 0x01020304); },
         concatBytes(concatBytes(bytesOf({5, 0, 0, 0}), head), bytesOf({4, 3, 2, 1}))},
        {"accel", [&] { s.sendAccelMessage(q, p, ulk::vector4(1, 0, 0, 1)); },
         concatBytes(concatBytes(bytesOf({7, 0, 0, 0}), head),
                     bytesOf({0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F}))},
        {"call", [&] { s.sendCallMessage(q, p, "go", std::any(true)); },
         concatBytes(concatBytes(bytesOf({8, 0, 0, 0}), head),
                     bytesOf({2, 0, 0, 0, 'g', 'o',               // verb
                              4, 0, 0, 0, 'b', 'o', 'o', 'l', 1}))},  // value
    };
    for (const Case& c : cases) {
        // Drops the construct message in the first round and the message of the previous case
        // later, so that index 0 is the one just sent.
        p->clearMessages();
        c.send();
        ASSERT_EQ(p->getMessages().size(), 1u) << c.what;
        ulk::bbuffer out;
        serializeMessage(out, *p->getMessages()[0]);
        EXPECT_EQ(hex(out.bytes()), hex(c.bytes)) << c.what;

        // Read back: pointers stay null until the second pass resolves them.
        clearLinkageQueue();
        Message* m = s.deserializeMessage(out);
        EXPECT_EQ(m->sender, nullptr) << c.what;
        m->reconstructLinkage();
        EXPECT_EQ(m->sender, q) << c.what;
        EXPECT_EQ(m->receiver, p) << c.what;
        // No queue holds this message, so the flag is set by hand; its byte has to be 1 to match
        // the expected bytes.
        m->inUse = true;
        ulk::bbuffer again;
        serializeMessage(again, *m);
        EXPECT_EQ(again.bytes(), c.bytes) << c.what;
        // Gives the message back to its pool, as no processMessages() will do so.
        m->inUse = false;
    }
}

// The pair form of the debris tests sends exactly the two single messages,
// from the parties' death and kind as given, whichever of them is dead.
TEST_F(Messages, ACollidePairIsTheTwoSingleMessages) {
    struct Case {
        bool aDead;
        bool bDead;
    };
    const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a dead " << c.aDead << ", b dead " << c.bDead);
        Block* a = new Block();
        Probe* b = new Probe();
        a->processMessages();
        b->processMessages();
        // Death comes from a handled kill message, so a second processMessages() follows before
        // isDead() is checked.
        if (c.aDead) sync().sendKillMessage(nullptr, a);
        if (c.bDead) sync().sendKillMessage(nullptr, b);
        a->processMessages();
        b->processMessages();
        ASSERT_EQ(a->isDead(), c.aDead);
        ASSERT_EQ(b->isDead(), c.bDead);
        // With equal kinds, a pair that mixed up the two senderKind values would pass unnoticed.
        ASSERT_NE(a->getKind(), b->getKind());

        const ulk::vector4 p(1, 2, 3, 1), n(0, 1, 0, 1);
        // These senders keep their messages in a deferred list, so the two results can be compared
        // side by side without touching the queues.
        ThreadSpecificMethodAsync pair, singles;
        pair.sendCollidePair(IThreadSpecificMethod::CollideParty{a, a->getKind(), a->isDead()},
                             IThreadSpecificMethod::CollideParty{b, b->getKind(), b->isDead()}, p, n, 0.5f);
        singles.sendCollideMessage(a, b, p, n, 0.5f);
        // The opposite direction carries the negated normal, (0, -1, 0) for (0, 1, 0), while w
        // stays 1.
        singles.sendCollideMessage(b, a, p, ulk::vector4(0, -1, 0, 1), 0.5f);
        const std::vector<Message*>& got = pair.getDeferred();
        const std::vector<Message*>& want = singles.getDeferred();
        ASSERT_EQ(got.size(), want.size());
        // Each dead party costs one message, which gives 2, 1, 1 and 0 for the four cases.
        EXPECT_EQ(want.size(), static_cast<size_t>(!c.bDead) + static_cast<size_t>(!c.aDead));
        for (size_t i = 0; i < got.size(); ++i) {
            const CollideMessage* g = static_cast<const CollideMessage*>(got[i]);
            const CollideMessage* w = static_cast<const CollideMessage*>(want[i]);
            EXPECT_EQ(g->sender, w->sender);
            EXPECT_EQ(g->senderKind, w->senderKind);
            EXPECT_EQ(g->receiver, w->receiver);
            const float gp[] = {g->position.x, g->position.y, g->position.z, g->position.w, g->normal.x, g->normal.y,
                                g->normal.z, g->normal.w};
            const float wp[] = {w->position.x, w->position.y, w->position.z, w->position.w, w->normal.x, w->normal.y,
                                w->normal.z, w->normal.w};
            // The comparison is exact, but -0 equals 0, so the sign of a negated zero component
            // does not matter.
            for (int j = 0; j < 8; ++j) EXPECT_EQ(gp[j], wp[j]) << "component " << j;
            EXPECT_EQ(g->depth, w->depth);
        }
        game.releaseObject(a);
        game.releaseObject(b);
    }
}
