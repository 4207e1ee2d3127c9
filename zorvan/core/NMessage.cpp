/*
 * Packs and unpacks network messages: a type, a sender id and a fixed payload, plus a shared blob
 * for game states. The make functions decide which word or text field holds what, and readers must
 * use the same positions. Word, float and text access all pass through checkField, so a position
 * outside the payload raises an Error instead of touching other memory.
 */
#include "zorvan/core/NMessage.h"

#include <algorithm>
#include <cstring>

#include "zorvan/core/Error.h"
#include "zorvan/core/GameSettings.h"
#include "zorvan/core/IGame.h"

namespace zorvan {

NMessage::NMessage() : NMessage(0, 0) {}

NMessage::NMessage(uint32_t type, uint32_t sender) : type_(type), sender_(sender) {
    // Cleared so that fields a message doesn't set read as 0 or empty text.
    std::memset(payload_, 0, sizeof(payload_));
}

namespace {
// Takes bytes, not words: word 8 is checked as offset 32, size 4. A field may end exactly at the
// payload's end.
void checkField(int offset, int size) {
    if (offset < 0 || size < 0 || offset + size > NMessage::kPayloadBytes)
        throw Error("NMessage: field outside the payload");
}
}  // namespace

uint32_t NMessage::getWord(int index) const {
    checkField(index * 4, 4);
    uint32_t v;
    // memcpy avoids alignment and aliasing trouble; the bytes keep the machine's own order.
    std::memcpy(&v, payload_ + index * 4, 4);
    return v;
}

void NMessage::setWord(int index, uint32_t value) {
    checkField(index * 4, 4);
    std::memcpy(payload_ + index * 4, &value, 4);
}

float NMessage::getFloat(int index) const {
    checkField(index * 4, 4);
    float v;
    std::memcpy(&v, payload_ + index * 4, 4);
    return v;
}

void NMessage::setFloat(int index, float value) {
    checkField(index * 4, 4);
    std::memcpy(payload_ + index * 4, &value, 4);
}

std::string NMessage::getText(int offset, int size) const {
    checkField(offset, size);
    const char* p = reinterpret_cast<const char*>(payload_ + offset);
    // The bounded length lets a field with no terminating zero end at its size instead of running
    // on.
    return std::string(p, strnlen(p, static_cast<size_t>(size)));
}

void NMessage::setText(int offset, int size, const std::string& text) {
    checkField(offset, size);
    // Without this, size - 1 would become a huge limit once converted to size_t.
    if (size == 0) return;
    // The last byte is kept for the terminator: a field of 8 holds at most 7 characters, and
    // longer text is cut.
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memset(payload_ + offset, 0, static_cast<size_t>(size));
    std::memcpy(payload_ + offset, text.data(), n);
}

NMessage NMessage::makeInput(uint32_t sid, uint16_t word, uint32_t frameTime) {
    NMessage m(INPUT, sid);
    m.setWord(0, word);
    m.setWord(1, frameTime);
    return m;
}

NMessage NMessage::makeEnd() { return NMessage(END, 0); }

namespace {
uint32_t currentFrame() {
    IGame* game = getCurrentGame();
    // Without a match the message carries frame 0.
    return game ? static_cast<uint32_t>(game->getFrame()) : 0;
}
}  // namespace

NMessage NMessage::makePause() {
    NMessage m(PAUSE, 0);
    m.setWord(0, currentFrame());
    return m;
}

NMessage NMessage::makeResume() {
    NMessage m(RESUME, 0);
    m.setWord(0, currentFrame());
    return m;
}

namespace {
NMessage textMessage(uint32_t type, const std::string& text) {
    NMessage m(type, 0);
    m.setText(0, NMessage::kTextBytes, text);
    return m;
}

NMessage valueMessage(uint32_t type, uint32_t sid, uint32_t value) {
    NMessage m(type, sid);
    m.setWord(0, value);
    return m;
}
}  // namespace

NMessage NMessage::makeQuery(const std::string& text) { return textMessage(QUERY, text); }
NMessage NMessage::makeNotice(const std::string& text) { return textMessage(NOTICE, text); }
NMessage NMessage::makeReject(const std::string& text) { return textMessage(REJECT, text); }

NMessage NMessage::makeEntry(const std::string& name, uint32_t sid, const ulk::vector4& color, uint32_t frame) {
    NMessage m(ENTRY, sid);
    m.setText(0, kNameBytes, name);
    // Words 4 to 7 are bytes 16 to 31, so the name must fit in the first 16 bytes or the color
    // overwrites its end. getColor reads the same words.
    m.setFloat(4, color.x);
    m.setFloat(5, color.y);
    m.setFloat(6, color.z);
    m.setFloat(7, color.w);
    m.setWord(8, frame);
    return m;
}

ulk::vector4 NMessage::getColor() const { return ulk::vector4(getFloat(4), getFloat(5), getFloat(6), getFloat(7)); }

NMessage NMessage::makeAccept(uint32_t sid) { return NMessage(ACCEPT, sid); }
NMessage NMessage::makeDisconnect(uint32_t sid) { return NMessage(DISCONNECT, sid); }

NMessage NMessage::makeStart(const GameSettings& s) {
    NMessage m(START, 0);
    // Signed values survive the trip through unsigned words: -1 is stored as 0xFFFFFFFF and
    // getSettings casts it back to -1. The word order must match there.
    m.setWord(0, static_cast<uint32_t>(s.level));
    m.setWord(1, static_cast<uint32_t>(s.mode));
    m.setWord(2, static_cast<uint32_t>(s.seed));
    m.setWord(3, static_cast<uint32_t>(s.delay));
    m.setWord(4, static_cast<uint32_t>(s.startWave));
    m.setWord(5, static_cast<uint32_t>(s.minutes));
    m.setFloat(6, s.strength);
    return m;
}

void NMessage::getSettings(GameSettings& s) const {
    s.level = static_cast<int32_t>(getWord(0));
    s.mode = static_cast<int32_t>(getWord(1));
    s.seed = static_cast<int32_t>(getWord(2));
    s.delay = static_cast<int32_t>(getWord(3));
    s.startWave = static_cast<int32_t>(getWord(4));
    s.minutes = static_cast<int32_t>(getWord(5));
    s.strength = getFloat(6);
    // The values come from a message, so they are passed through bound before the caller uses
    // them.
    s.bound();
}

NMessage NMessage::makeState(const ulk::bbuffer& bytes, uint32_t frame) {
    auto blob = std::make_shared<Deserializer>();
    // Copies the bytes, so the caller may reuse its buffer. The overload below shares the given
    // blob instead.
    blob->bytes() = bytes.bytes();
    return makeState(blob, frame);
}

NMessage NMessage::makeState(const std::shared_ptr<Deserializer>& blob, uint32_t frame) {
    NMessage m(STATE, 0);
    m.setWord(0, frame);
    // A null blob is replaced by an empty one, so a state message made here always has one.
    m.setBlob(blob ? blob : std::make_shared<Deserializer>());
    return m;
}

NMessage NMessage::makeJoin(uint32_t sid, uint32_t frame) { return valueMessage(JOIN, sid, frame); }
NMessage NMessage::makeLeave(uint32_t sid, uint32_t frame) { return valueMessage(LEAVE, sid, frame); }
NMessage NMessage::makePing(uint32_t sid, uint32_t ms) { return valueMessage(PING, sid, ms); }
NMessage NMessage::makeDelay(uint32_t frames) { return valueMessage(DELAY, 0, frames); }

NMessage NMessage::makeChat(const std::string& text) {
    std::string line = text.substr(0, kTextBytes - 1);
    for (char& c : line)
        if (c == '\'') c = '"';
    return textMessage(CHAT, line);
}

}  // namespace zorvan
