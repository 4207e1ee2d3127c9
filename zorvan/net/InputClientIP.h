#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "zorvan/core/GameSettings.h"
#include "zorvan/net/BaseInputClient.h"
#include "zorvan/net/Protocol.h"
#include "zorvan/net/Thread.h"
#include "zorvan/net/WakeEvent.h"

namespace zorvan {

class Connection;

// The input client of a network match: a connection to the host's input
// server with a receive thread that sends one batch and reads one each
// round, and, on the main thread, the application of every received message
// at the frame it names.
class InputClientIP : public BaseInputClient, public Thread {
public:
    static constexpr int32_t kInitialDelay = 5;
    // Handshake reads give up after this (a join waits for the host's
    // snapshot meanwhile).
    static constexpr int32_t kHandshakeTimeoutMs = 15000;
    // With nothing to send, the receive thread sends an empty batch this
    // often; a server silent for kSilentTimeoutMs is taken for lost.
    static constexpr int32_t kHeartbeatMs = 100;
    static constexpr int32_t kSilentTimeoutMs = 5000;

    InputClientIP();
    // Stops and joins the receive thread, then closes the connection.
    ~InputClientIP() override;

    // Connection and handshake; NetworkError "connection failed", "rejected:
    // " and the server's reason, or the protocol's errors.
    void connect(const std::string& address, const std::string& port);
    // From any thread: a connect under way (or a later one) fails at once
    // with "connection failed: abandoned".
    void abandon();
    // Applies the handshake, then starts the receive thread.
    void start() override;
    void run() override;

    // Active sessions (with those whose entry frame is still ahead) in form
    // A, departed sessions in form A, the delay, the received queue in wire
    // form, then the object id and group counters (uint32 each).
    void writeSessions(ulk::bostream& out) const override;
    void readSessions(ulk::bistream& in) override;
    // Active and departed sessions together in ascending SID, form B.
    void writeReplay(ulk::bostream& out) const override;
    // Departed sessions too.
    boost::intrusive_ptr<ISession> getSession(int32_t sid) const override;
    int32_t getLocalSID() const override { return localSID_.load(); }
    int32_t getDelay() const override { return delay_; }
    void sendMessage(const NMessage& message) override;
    void flush() override;
    void beginFrame() override;
    const std::string& getStreamName() const override;

    // One message; false: not yet, keep it for a later frame.
    bool handleMessage(const NMessage& message);
    // Appends to the received queue, as each round of the receive thread does.
    void queueReceived(const MessageList& messages);

    const GameSettings& getSettings() const { return settings_; }
    bool isStarted() const { return started_; }
    const SessionMap& getDepartedSessions() const { return departed_; }
    // Sessions entered whose entry frame is still ahead: their streams take
    // words and delay changes, but do not move yet.
    const SessionMap& getPendingSessions() const { return pending_; }
    int32_t getPressure() const { return pressure_; }
    int32_t getCalm() const { return calm_; }
    // Messages waiting in the received queue.
    size_t getReceivedCount() const;
    // Bytes this client's connection has sent and received (0 unconnected).
    uint64_t getBytesSent() const;
    uint64_t getBytesReceived() const;
    // A copy of the queue the next round sends.
    MessageList getOutgoing() const;

private:
    void controlDelay();
    bool anyStarving() const;
    // With a match: sessions whose entry frame is ahead wait among the
    // pending ones, those whose frame has come are active.
    void settlePending();
    // The snapshot a joiner gets, with the given messages as its queue.
    void sendState(const MessageList& queue);
    Session* findPendingSession(int32_t sid) const;

    std::shared_ptr<Connection> connection_;
    // Guards connection_ while connect() may still set it and abandon()
    // may come from another thread.
    std::mutex connectionLock_;
    std::atomic<bool> abandoned_;
    mutable std::recursive_mutex receiveLock_;
    mutable std::mutex sendLock_;
    MessageList scratch_;
    MessageList received_;
    MessageList outgoing_;
    MessageList handshake_;
    SessionMap departed_;
    SessionMap pending_;
    // Participants whose LEAVE is known: their streams get no more words
    // and run until the LEAVE frame on every machine.
    std::set<int32_t> leaving_;
    // The object id and group counters of the last snapshot read.
    std::pair<uint32_t, uint32_t> restoredCounters_{0, 0};
    WakeEvent wake_;
    std::atomic<bool> stop_;
    // Set by connect, which may run on the start dialog's connect thread
    // while the main thread flushes the lobby.
    std::atomic<int32_t> localSID_;
    int32_t delay_;
    bool stateRequested_;
    int32_t pressure_;
    int32_t calm_;
    GameSettings settings_;
    bool started_;
};

// Not hosting, and the current client is a network client.
bool isNetworkClient();

}  // namespace zorvan
