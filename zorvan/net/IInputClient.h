#pragma once
#include <cstdint>
#include <memory>

#include "ulk/bstream.h"
#include "zorvan/net/ISession.h"
#include "zorvan/net/NMessage.h"

namespace zorvan {

// Where the match's input comes from: the participants' sessions and their
// words. The match talks to the current one only.
class IInputClient {
public:
    virtual ~IInputClient() {}

    virtual void writeSessions(ulk::bostream& out) = 0;
    virtual void readSessions(ulk::bistream& in) = 0;
    virtual void writeReplay(ulk::bostream& out) = 0;
    virtual uint32_t getSessionCount() = 0;
    // In ascending SID; null past the end.
    virtual SessionRef getSessionAt(uint32_t index) = 0;
    // Null when no session has the SID.
    virtual SessionRef getSession(int32_t sid) = 0;
    virtual int32_t getLocalSID() = 0;
    virtual int32_t getDelay() = 0;
    virtual void sendMessage(const NMessage& message) = 0;
    virtual void flush() = 0;
    // The client's work before every frame step, also while paused.
    virtual void beginFrame() = 0;
    // Every session's input stream moves to its next word.
    virtual void advance() = 0;
    virtual SessionRef findSession(int32_t sid) = 0;

    // The replay client answers true and its length in frames.
    virtual bool isReplayClient() const { return false; }
    virtual int32_t getLength() const { return 0; }
};

// The program's one current input client, null when there is none.
inline std::shared_ptr<IInputClient>& currentInputClient() {
    static std::shared_ptr<IInputClient> client;
    return client;
}
inline std::shared_ptr<IInputClient> getInputClient() { return currentInputClient(); }
inline void setInputClient(std::shared_ptr<IInputClient> client) { currentInputClient() = std::move(client); }
inline bool isReplay() {
    IInputClient* c = currentInputClient().get();
    return c && c->isReplayClient();
}

}  // namespace zorvan
