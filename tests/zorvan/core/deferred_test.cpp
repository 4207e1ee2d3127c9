/*
 * Checks how messages between game objects are delivered by the main thread and by worker tasks.
 * The main thread's sender queues a message on its receiver at once. A task does so only for its
 * current object and holds the rest until flushDeferred(), so flushing the tasks in a fixed order
 * gives the same result however the threads ran. Further tests cover dead senders and receivers,
 * the shared query iterator, and reading messages from a stream into pools.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/core/support/FakeGame.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// The probes stand at x = 0, 10 and 100, so a sphere of radius 20 around the origin holds a and b
// but not c.
class Deferred : public ::testing::Test {
protected:
    Deferred() {
        a = new Probe(ulk::vector4(0, 0, 0, 1));
        b = new Probe(ulk::vector4(10, 0, 0, 1));
        c = new Probe(ulk::vector4(100, 0, 0, 1));
        for (Probe* p : {a, b, c}) {
            // Handles what is already queued after construction and empties the log, so each test
            // starts from empty queues.
            p->processMessages();
            p->log.clear();
        }
    }
    // Declared before the game: objects still queue their messages when the
    // game releases them, as in a match, where the tasks outlive the objects.
    boost::intrusive_ptr<ThreadSpecificMethodAsync> task1, task2;
    FakeGame game;
    Probe* a;
    Probe* b;
    Probe* c;
};

// Uses the iterator up; a second pass needs a new query.
std::vector<GameObject*> collect(IThreadSpecificMethod::ObjectIterator& it) {
    std::vector<GameObject*> v;
    while (it.hasNext()) v.push_back(it.next());
    return v;
}

}  // namespace

TEST_F(Deferred, TheMainThreadDeliversAtOnce) {
    game.sync().sendAccelMessage(a, b, ulk::vector4(1, 2, 3, 1));
    ASSERT_EQ(b->getMessages().size(), 1u);
    Message* m = b->getMessages()[0];
    EXPECT_TRUE(m->inUse);
    EXPECT_EQ(m->sender, a);
    EXPECT_EQ(m->receiver, b);
}

TEST_F(Deferred, DeadReceiversDropAndDeadSendersBecomeNull) {
    game.sync().sendKillMessage(nullptr, c);
    // Sending the kill only queues it. The probe counts as dead once the message is processed, and
    // the sends below depend on that.
    c->processMessages();
    ASSERT_TRUE(c->isDead());
    game.sync().sendDamageMessage(nullptr, c, 1.0f, nullptr);
    game.sync().sendCallMessage(nullptr, c, "x", std::any(1));
    game.sync().sendKillMessage(nullptr, nullptr);
    EXPECT_TRUE(c->getMessages().empty());
    // The per-frame update is posted regardless.
    game.sync().sendUpdateMessage(nullptr, c);
    EXPECT_EQ(c->getMessages().size(), 1u);

    // Here c, already dead, is both sender and source. The message still reaches a with its
    // amount, but both pointers arrive as null.
    game.sync().sendDamageMessage(c, a, 2.0f, c);
    DamageMessage* m = static_cast<DamageMessage*>(a->getMessages().at(0));
    EXPECT_EQ(m->sender, nullptr);
    EXPECT_EQ(m->source, nullptr);
    EXPECT_EQ(m->amount, 2.0f);
}

TEST_F(Deferred, CollideNormalsLoseTheirW) {
    // Both vectors go in with w = 1. The position keeps it, while the normal, being a direction,
    // is stored with w = 0.
    game.sync().sendCollideMessage(nullptr, a, ulk::vector4(1, 2, 3, 1), ulk::vector4(0, 1, 0, 1), 0.5f);
    CollideMessage* m = static_cast<CollideMessage*>(a->getMessages().at(0));
    EXPECT_EQ(m->position.w, 1.0f);
    EXPECT_EQ(m->normal.y, 1.0f);
    EXPECT_EQ(m->normal.w, 0.0f);
    EXPECT_EQ(m->depth, 0.5f);
    EXPECT_EQ(m->reserved, 0u);
}

TEST_F(Deferred, AWorkerHoldsMessagesForOthersUntilTheFlushInTaskOrder) {
    task1 = new ThreadSpecificMethodAsync();
    task2 = new ThreadSpecificMethodAsync();
    // The current object decides which receiver a task may queue on directly; messages to others
    // are held back.
    task1->setCurrentObject(a);
    task2->setCurrentObject(b);

    // Damage to oneself is queued during the same asyncUpdate.
    task1->sendDamageMessage(a, a, 1.0f, nullptr);
    EXPECT_EQ(a->getMessages().size(), 1u);
    task1->sendDamageMessage(a, c, 2.0f, nullptr);
    task2->sendDamageMessage(b, c, 3.0f, nullptr);
    task1->sendDamageMessage(a, c, 4.0f, nullptr);
    EXPECT_TRUE(c->getMessages().empty());
    // The first held message is the 2.0 for c, since the damage a dealt itself never entered this
    // list. It is not marked in use before the flush.
    EXPECT_FALSE(task1->getDeferred()[0]->inUse);

    // The sends ran 2, 3, 4, but c sees 2, 4, 3: all of task1's messages in their own order, then
    // those of task2.
    task1->flushDeferred();
    task2->flushDeferred();
    EXPECT_TRUE(task1->getDeferred().empty());
    c->processMessages();
    EXPECT_EQ(c->log, (std::vector<std::string>{"damage 2", "damage 4", "damage 3"}));
    // Rewound: the handled messages are handed out again.
    EXPECT_EQ(task1->getPool<DamageMessage>().getCursor(), 0u);
}

TEST_F(Deferred, ACollisionTaskDefersEverything) {
    task1 = new ThreadSpecificMethodAsync();
    ThreadSpecificMethodAsync* task = task1.get();
    // No current object was set, so no receiver counts as the task's own and both messages wait
    // for the flush.
    task->sendCollideMessage(nullptr, a, ulk::vector4(), ulk::vector4(), 0);
    task->sendCollideMessage(nullptr, b, ulk::vector4(), ulk::vector4(), 0);
    EXPECT_TRUE(a->getMessages().empty());
    EXPECT_EQ(task->getDeferred().size(), 2u);
    task->flushDeferred();
    EXPECT_EQ(a->getMessages().size(), 1u);
    EXPECT_TRUE(a->getMessages()[0]->inUse);
    EXPECT_EQ(b->getMessages().size(), 1u);
}

TEST_F(Deferred, QueriesOverwriteOneAnother) {
    IThreadSpecificMethod& m = game.sync();
    std::vector<GameObject*> near = collect(m.getObjectsInSphere(ulk::vector4(0, 0, 0, 1), 20.0f));
    EXPECT_EQ(near, (std::vector<GameObject*>{a, b}));
    IThreadSpecificMethod::ObjectIterator& it = m.getObjectsInSphere(ulk::vector4(0, 0, 0, 1), 20.0f);
    // The second query refills the iterator that the first one returned, so it now yields c.
    // Results must be taken out before the next query on the same object.
    m.getObjectsInBox(ulk::Box(ulk::vector4(90, -1, -1, 1), ulk::vector4(110, 1, 1, 1)));
    EXPECT_EQ(collect(it), (std::vector<GameObject*>{c}));
    EXPECT_EQ(collect(m.getObjects()), (std::vector<GameObject*>{a, b, c}));
}

TEST_F(Deferred, MessagesAreReadIntoThePoolsByTypeId) {
    ulk::bbuffer in;
    // The type id comes first and picks the message class; two ids, a flag and the message's own
    // vector follow. The tellRead() check below shows that the record is used up exactly.
    ulk::writeInt32(in, 7);  // AccelMessage
    ulk::writeInt32(in, 0u);
    ulk::writeInt32(in, a->getId());
    ulk::writeBool(in, true);
    ulk::writeVector4(in, ulk::vector4(1, 2, 3, 1));
    Message* m = game.sync().deserializeMessage(in);
    EXPECT_EQ(m->getType(), Message::kAccel);
    // The message is the first slot of the pool for its type, so the pool owns it and the caller
    // must not delete it.
    EXPECT_EQ(m, game.sync().getPool<AccelMessage>().at(0));
    EXPECT_EQ(static_cast<AccelMessage*>(m)->accel.z, 3.0f);
    EXPECT_EQ(in.tellRead(), in.size());

    for (int32_t type : {0, 9, -1}) {
        ulk::bbuffer bad;
        ulk::writeInt32(bad, type);
        try {
            game.sync().deserializeMessage(bad);
            ADD_FAILURE() << type;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "ThreadSpecificMethod::deserializeMessage() : unknown type\n" + std::to_string(type));
        }
    }
}

TEST_F(Deferred, WorkerThreadsGiveTheSameOrderWhateverTheirTiming) {
    // Two tasks on two threads, each running its objects and hitting c; the
    // flush in task order decides what c sees, not the threads.
    task1 = new ThreadSpecificMethodAsync();
    task2 = new ThreadSpecificMethodAsync();
    // Each thread touches only its own task and the queue of its own probe. Nothing reaches c
    // while the threads run, which is why no lock is needed.
    auto run = [this](ThreadSpecificMethodAsync* task, Probe* self, float base) {
        task->setCurrentObject(self);
        for (int i = 0; i < 200; ++i) {
            task->sendDamageMessage(self, self, base, nullptr);
            task->sendDamageMessage(self, c, base + static_cast<float>(i), nullptr);
        }
    };
    std::thread t2(run, task2.get(), b, 1000.0f);
    std::thread t1(run, task1.get(), a, 0.0f);
    // Both threads must have ended before the queues are read or flushed here.
    t1.join();
    t2.join();
    EXPECT_EQ(a->getMessages().size(), 200u);
    EXPECT_EQ(b->getMessages().size(), 200u);
    EXPECT_TRUE(c->getMessages().empty());
    task1->flushDeferred();
    task2->flushDeferred();
    // Stops the test on a wrong count, because the loop below indexes 400 entries.
    ASSERT_EQ(c->getMessages().size(), 400u);
    for (int i = 0; i < 400; ++i) {
        // The first 200 come from task1 and the rest from task2: entry 250 is 1000 + 50 = 1050,
        // although t2 was started first.
        const float expected = i < 200 ? static_cast<float>(i) : 1000.0f + static_cast<float>(i - 200);
        EXPECT_EQ(static_cast<DamageMessage*>(c->getMessages()[i])->amount, expected) << i;
    }
}
