#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "zorvan/core/Serializer.h"

namespace zorvan {

// One record of the input protocol: what the match hands its input client
// and what the clients exchange. A value type; copies share the blob.
// The wire form belongs to the network code.
class NMessage {
public:
    enum Type : uint32_t {
        QUERY = 1,
        NOTICE = 2,
        ENTRY = 3,
        ACCEPT = 4,
        REJECT = 5,
        DISCONNECT = 6,
        START = 7,
        END = 8,
        PAUSE = 9,
        RESUME = 10,
        STATE = 11,
        JOIN = 12,
        LEAVE = 13,
        PING = 14,
        INPUT = 15,
        CHAT = 16,
        DELAY = 17,
    };
    static constexpr int kPayloadBytes = 64;

    NMessage();
    NMessage(uint32_t type, uint32_t sender);

    uint32_t getType() const { return type_; }
    uint32_t getSender() const { return sender_; }
    void setSender(uint32_t sender) { sender_ = sender; }

    // The payload as 4-byte fields, by field index (0 .. 15).
    uint32_t getWord(int index) const;
    void setWord(int index, uint32_t value);
    float getFloat(int index) const;
    void setFloat(int index, float value);
    // A text field of `size` bytes at byte `offset`: up to the first zero
    // byte, or the whole field when it has none.
    std::string getText(int offset, int size) const;
    // At most size - 1 bytes, then zeros to the end of the field.
    void setText(int offset, int size, const std::string& text);
    const uint8_t* payload() const { return payload_; }
    uint8_t* payload() { return payload_; }

    const std::shared_ptr<Deserializer>& getBlob() const { return blob_; }
    void setBlob(const std::shared_ptr<Deserializer>& blob) { blob_ = blob; }

    // INPUT: sender, the word in the low 16 bits of field 0, frame time in
    // milliseconds in field 1.
    static NMessage makeInput(uint32_t sid, uint16_t word, uint32_t frameTime);
    uint16_t getInputWord() const { return static_cast<uint16_t>(getWord(0) & 0xFFFF); }
    uint32_t getFrameTime() const { return getWord(1); }
    static NMessage makeEnd();
    // Frame = the current match's frame (0 without one), in field 0.
    static NMessage makePause();
    static NMessage makeResume();
    uint32_t getFrame() const { return getWord(0); }

private:
    uint32_t type_;
    uint32_t sender_;
    uint8_t payload_[kPayloadBytes];
    std::shared_ptr<Deserializer> blob_;
};

}  // namespace zorvan
