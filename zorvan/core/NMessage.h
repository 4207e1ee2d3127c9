#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ulk/bbuffer.h"
#include "ulk/vector.h"
#include "zorvan/core/Serializer.h"

namespace zorvan {

struct GameSettings;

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
    // PAUSE, RESUME, STATE, JOIN, LEAVE: field 0.
    uint32_t getFrame() const { return getWord(0); }

    // The payload is laid out as the wire form after the sender, so the
    // protocol writes a prefix of it: the text at byte 0 (64 bytes); ENTRY's
    // name at 0 (16), colour in fields 4-7, frame in field 8; START's six
    // words in fields 0-5 and the core strength in field 6; the one value of
    // PAUSE .. DELAY in field 0; INPUT's word and frame time in fields 0, 1.
    static constexpr int kTextBytes = 64;
    static constexpr int kNameBytes = 16;

    static NMessage makeQuery(const std::string& text);
    static NMessage makeNotice(const std::string& text);
    static NMessage makeReject(const std::string& text);
    static NMessage makeEntry(const std::string& name, uint32_t sid, const ulk::vector4& color, uint32_t frame);
    static NMessage makeAccept(uint32_t sid);
    static NMessage makeDisconnect(uint32_t sid);
    // The seven words of the settings; the file name is not sent.
    static NMessage makeStart(const GameSettings& settings);
    // A copy of the bytes becomes the blob.
    static NMessage makeState(const ulk::bbuffer& bytes, uint32_t frame);
    static NMessage makeState(const std::shared_ptr<Deserializer>& blob, uint32_t frame);
    static NMessage makeJoin(uint32_t sid, uint32_t frame);
    static NMessage makeLeave(uint32_t sid, uint32_t frame);
    static NMessage makePing(uint32_t sid, uint32_t milliseconds);
    // The first 63 bytes, each single quote turned into a double quote.
    static NMessage makeChat(const std::string& text);
    static NMessage makeDelay(uint32_t frames);

    // QUERY, NOTICE, REJECT, CHAT.
    std::string getText() const { return getText(0, kTextBytes); }
    // ENTRY.
    std::string getName() const { return getText(0, kNameBytes); }
    ulk::vector4 getColor() const;
    uint32_t getEntryFrame() const { return getWord(8); }
    // START: the settings' seven words into the record (file name untouched).
    void getSettings(GameSettings& settings) const;
    // PING, DELAY.
    uint32_t getValue() const { return getWord(0); }

private:
    uint32_t type_;
    uint32_t sender_;
    uint8_t payload_[kPayloadBytes];
    std::shared_ptr<Deserializer> blob_;
};

}  // namespace zorvan
