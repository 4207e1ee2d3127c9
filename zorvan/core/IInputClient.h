#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "ulk/bstream.h"
#include "zorvan/core/ISession.h"
#include "zorvan/core/NMessage.h"

namespace zorvan {

// Where every participant's input comes from: the match talks to the
// current input client only and never asks whether it is local, a replay
// or a network connection. The clients themselves live in zorvan/net.
class IInputClient {
public:
    virtual ~IInputClient() {}

    // Thread work of the network client; the others do nothing.
    virtual void start() = 0;
    virtual void run() = 0;
    // The client's part of the match snapshot and of the replay file.
    virtual void writeSessions(ulk::bostream& out) const = 0;
    virtual void readSessions(ulk::bistream& in) = 0;
    virtual void writeReplay(ulk::bostream& out) const = 0;
    virtual uint32_t getSessionCount() const = 0;
    // Null past the end; in ascending SID.
    virtual boost::intrusive_ptr<ISession> getSessionAt(uint32_t index) const = 0;
    // Null when no session has the SID.
    virtual boost::intrusive_ptr<ISession> getSession(int32_t sid) const = 0;
    virtual int32_t getLocalSID() const = 0;
    // Input delay in frames.
    virtual int32_t getDelay() const = 0;
    virtual void sendMessage(const NMessage& message) = 0;
    virtual void flush() = 0;
    // Once per frame before the match steps (also while it is paused).
    virtual void beginFrame() = 0;
    // Every active session's stream moves to its next word.
    virtual void advance() = 0;
    // Active sessions only.
    virtual boost::intrusive_ptr<ISession> findSession(int32_t sid) const = 0;

    // The class's stream name ("class zorvan::InputClientLocal"): the
    // snapshot names the client by it.
    virtual const std::string& getStreamName() const = 0;
    // The replay client answers true and the recording's length in frames.
    virtual bool isReplayClient() const { return false; }
    virtual int32_t getLength() const { return 0; }
};

// Stream names of the clients the snapshot reader knows.
extern const char* const kInputClientLocalName;
extern const char* const kInputClientReplayName;
extern const char* const kInputClientIPName;

// The one current client, or null.
std::shared_ptr<IInputClient> getInputClient();
void setInputClient(const std::shared_ptr<IInputClient>& client);
void resetInputClient();

// Whether this program runs the input server, as the match asks it. The
// network layer installs its answer (isHosting); without one it is false.
typedef bool (*HostingQuery)();
bool isInputServerRunning();
// Returns the query installed before.
HostingQuery setHostingQuery(HostingQuery query);

// Forwarded to the current client: 0 or null without one.
uint32_t getSessionCount();
boost::intrusive_ptr<ISession> getSession(int32_t sid);
boost::intrusive_ptr<ISession> getSessionAt(uint32_t index);
int32_t getLocalSID();
// Nothing without a client.
void sendMessage(const NMessage& message);
// The current client is the replay client.
bool isReplay();

// A fresh client of a class by its stream name, as the snapshot reader makes
// it; the client classes register themselves beside their code. Null for a
// name without a builder.
typedef std::function<std::shared_ptr<IInputClient>()> InputClientBuilder;
void registerInputClientClass(const std::string& name, InputClientBuilder builder);
std::shared_ptr<IInputClient> createInputClient(const std::string& name);

}  // namespace zorvan
