#pragma once
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ulk/bstream.h"
#include "ulk/vector.h"

namespace zorvan {

class GameObject;

// An event queued at its receiver. Owned by the pool of the method object
// that sent it; "in use" from posting until the receiver handled or dropped it.
class Message {
public:
    enum Type : int32_t {
        kConstruct = 1,
        kUpdate = 2,
        kKill = 3,
        kDamage = 4,
        kDestroy = 5,
        kCollide = 6,
        kAccel = 7,
        kCall = 8,
    };

    Message() : inUse(false), sender(nullptr), receiver(nullptr) {}
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    virtual int32_t getType() const { return 0; }
    virtual ~Message() {}
    // Sender, then receiver, each by id (0 for none).
    virtual void reconstructLinkage();
    // Reads what serialize writes (after the type id) and queues the ids.
    virtual void deserialize(ulk::bistream& in);
    // sender id, receiver id, in use; then the kind's own fields
    virtual void serialize(ulk::bostream& out) const;

    bool inUse;
    GameObject* sender;
    GameObject* receiver;
};

class ConstructMessage : public Message {
public:
    int32_t getType() const override { return kConstruct; }
};

class UpdateMessage : public Message {
public:
    int32_t getType() const override { return kUpdate; }
};

class KillMessage : public Message {
public:
    int32_t getType() const override { return kKill; }
};

class DamageMessage : public Message {
public:
    DamageMessage() : source(nullptr), amount(0) {}
    int32_t getType() const override { return kDamage; }
    void reconstructLinkage() override;
    void deserialize(ulk::bistream& in) override;
    void serialize(ulk::bostream& out) const override;

    GameObject* source;  // what the damage came through (a beam), or null
    float amount;
};

class DestroyMessage : public Message {
public:
    DestroyMessage() : value(0) {}
    int32_t getType() const override { return kDestroy; }
    void deserialize(ulk::bistream& in) override;
    void serialize(ulk::bostream& out) const override;

    // Non-zero: the receiver leaves out part of its destruction effects.
    uint32_t value;
};

class CollideMessage : public Message {
public:
    CollideMessage() : position(0, 0, 0, 1), normal(0, 0, 0, 1), depth(0), reserved(0), senderKind(0) {}
    int32_t getType() const override { return kCollide; }
    // Relinks the sender and takes its kind again.
    void reconstructLinkage() override;
    void deserialize(ulk::bistream& in) override;
    void serialize(ulk::bostream& out) const override;

    ulk::vector4 position;
    ulk::vector4 normal;
    float depth;
    uint32_t reserved;
    // The sender's getKind(), 0 without one: derived, not on the stream.
    // Taken while the sender is at hand, so the receiver need not visit it.
    uint16_t senderKind;
};

class AccelMessage : public Message {
public:
    AccelMessage() : accel(0, 0, 0, 1) {}
    int32_t getType() const override { return kAccel; }
    void deserialize(ulk::bistream& in) override;
    void serialize(ulk::bostream& out) const override;

    ulk::vector4 accel;
};

class CallMessage : public Message {
public:
    int32_t getType() const override { return kCall; }
    void deserialize(ulk::bistream& in) override;
    void serialize(ulk::bostream& out) const override;

    std::string verb;
    std::any value;
};

// Type id (4 bytes), then the message's own serialize.
void serializeMessage(ulk::bostream& out, const Message& message);
// Through the current match's main-thread method object.
Message* deserializeMessage(ulk::bistream& in);

// Every message of one kind that a method object ever made. Messages are
// reused, never freed before the pool; the in-use flag marks what is taken.
template <typename M>
class MessagePool {
public:
    MessagePool() : cursor_(0), size_(0) {}

    // A free message from the cursor on (new when none is left); its in-use
    // flag is still false, the caller fills and posts it.
    M* takeMessage() {
        while (cursor_ < size_ && at(cursor_)->inUse) ++cursor_;
        if (cursor_ == size_) {
            if ((size_ & kBlockMask) == 0) blocks_.push_back(std::make_unique<M[]>(kBlock));
            ++size_;
        }
        return at(cursor_++);
    }
    // Start of a frame or a phase: searches begin at the first message again.
    void rewind() { cursor_ = 0; }

    uint32_t getCursor() const { return static_cast<uint32_t>(cursor_); }
    size_t size() const { return size_; }
    M* at(size_t i) const { return &blocks_[i >> kBlockShift][i & kBlockMask]; }

private:
    // Made in blocks, so that a task's messages lie side by side: the ones
    // it takes one after another are read one after another too.
    static constexpr size_t kBlockShift = 6;
    static constexpr size_t kBlock = size_t{1} << kBlockShift;
    static constexpr size_t kBlockMask = kBlock - 1;

    std::vector<std::unique_ptr<M[]>> blocks_;
    size_t cursor_;
    size_t size_;
};

}  // namespace zorvan
