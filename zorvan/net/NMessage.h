#pragma once
#include <cstdint>
#include <cstring>

namespace zorvan {

// A record that travels between the participants. Only the match's own two
// records are built here; the wire forms belong to the protocol.
struct NMessage {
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

    uint32_t type;
    uint32_t sender;
    unsigned char payload[64];

    NMessage() : type(0), sender(0) { std::memset(payload, 0, sizeof payload); }

    // The i-th 32-bit field of the payload.
    uint32_t getWord(int i) const {
        uint32_t v;
        std::memcpy(&v, payload + 4 * i, sizeof v);
        return v;
    }
    void setWord(int i, uint32_t v) { std::memcpy(payload + 4 * i, &v, sizeof v); }

    // The input word the sender read this frame and its previous frame time.
    static NMessage makeInput(uint32_t sid, uint16_t word, uint32_t frameTime) {
        NMessage m;
        m.type = INPUT;
        m.sender = sid;
        m.setWord(0, word);
        m.setWord(1, frameTime);
        return m;
    }
    static NMessage makeEnd() {
        NMessage m;
        m.type = END;
        return m;
    }
};

}  // namespace zorvan
