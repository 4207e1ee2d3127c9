#include "zorvan/core/NMessage.h"

#include <algorithm>
#include <cstring>

#include "zorvan/core/Error.h"
#include "zorvan/core/IGame.h"

namespace zorvan {

NMessage::NMessage() : NMessage(0, 0) {}

NMessage::NMessage(uint32_t type, uint32_t sender) : type_(type), sender_(sender) {
    std::memset(payload_, 0, sizeof(payload_));
}

namespace {
void checkField(int offset, int size) {
    if (offset < 0 || size < 0 || offset + size > NMessage::kPayloadBytes)
        throw Error("NMessage: field outside the payload");
}
}  // namespace

uint32_t NMessage::getWord(int index) const {
    checkField(index * 4, 4);
    uint32_t v;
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
    return std::string(p, strnlen(p, static_cast<size_t>(size)));
}

void NMessage::setText(int offset, int size, const std::string& text) {
    checkField(offset, size);
    if (size == 0) return;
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

}  // namespace zorvan
