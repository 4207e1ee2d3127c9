#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

#include "ulk/vector.h"
#include "zorvan/net/Protocol.h"
#include "zorvan/net/RateLimit.h"
#include "zorvan/net/Thread.h"
#include "zorvan/net/WakeEvent.h"

namespace zorvan {

class Connection;

class IInputServer : public Thread {
public:
    virtual void flush() = 0;
};

// The host's relay: admits participants, hands a newcomer the running
// match's state and sends every message it receives to every participant,
// the sender included, in one order. It runs no simulation: the host's own
// input client tells it whether a match runs and its frame.
class InputServer : public IInputServer {
public:
    class Client;
    class Flusher;
    class Remover;
    class Appender;
    class Admission;

    static constexpr int32_t kMaxClients = 8;
    static constexpr int32_t kInitialDelay = 6;
    // How long a newcomer may take over its first batch, and how long a
    // join waits for the host's snapshot while relaying is held.
    static constexpr int32_t kHandshakeTimeoutMs = 5000;
    static constexpr int32_t kStateTimeoutMs = 5000;
    // Round times from this on are refused at admission.
    static constexpr int32_t kLazyMs = 100;
    // An admitted participant that sends no batch for this long is cut off
    // (its client sends a heartbeat at least every 100 ms), and so is one
    // whose words leave the host waiting this long.
    static constexpr int32_t kSilentTimeoutMs = 5000;
    // Connections whose first batch is being read or answered at once, in
    // all and from one address (a whole party behind one address may join
    // at once). A newcomer from an address at its bound takes the place of
    // the oldest one from there that has sent nothing yet; without such a
    // one, and past the whole bound, it is closed unread.
    static constexpr size_t kMaxAdmissions = 32;
    static constexpr size_t kMaxAdmissionsPerAddress = kMaxClients;
    // A newcomer's batches before it is admitted: an ENTRY or a QUERY, then
    // an empty answer; never a blob.
    static constexpr uint32_t kMaxHandshakeMessages = 16;
    // What one participant may have relayed at human rates: chat lines;
    // PAUSE and RESUME together (a held Escape key repeats some 33 times a
    // second); the notice of its restored snapshot. Beyond them messages
    // are dropped, as are PAUSEs and RESUMEs past kMaxQueuedAhead of its
    // own that wait for a frame the host has not reached.
    static constexpr int32_t kChatBurst = 10;
    static constexpr int32_t kChatPerSecond = 5;
    static constexpr int32_t kPauseBurst = 40;
    static constexpr int32_t kPausePerSecond = 40;
    static constexpr int32_t kNoticeBurst = 4;
    static constexpr int32_t kNoticePerSecond = 1;
    static constexpr size_t kMaxQueuedAhead = 16;
    // Dropped messages a participant may cause, at once and per second,
    // before it is cut off as a flood.
    static constexpr int32_t kExcessBurst = 64;
    static constexpr int32_t kExcessPerSecond = 8;
    // Host frames whose times are kept to tell how far a participant lags.
    static constexpr int32_t kFrameHistory = 1024;
    // Words a participant may be ahead of what the host's frame allows
    // (its delay plus this) before the excess is dropped; a participant
    // that has had more than kMaxInputDelay words dropped is cut off.
    static constexpr int32_t kInputSlack = 60;
    // A PING for an unchanged round time is repeated at most this often.
    static constexpr int32_t kPingRepeatMs = 1000;

    // On the configured port.
    InputServer();
    // Port 0 takes a free one (see getPort).
    explicit InputServer(uint16_t port);
    // Stops, joins the accept thread, ends every client, then the Flusher
    // and the Remover.
    ~InputServer() override;

    // Opens the acceptor (NetworkError when the port cannot be bound), then
    // runs the accept loop on its own thread.
    void start() override;
    void run() override;
    void flush() override;
    // Once only: wakes the accept loop with an empty batch of its own.
    void stop();
    void closeAll();

    // The bound port once started.
    uint16_t getPort() const { return port_.load(); }
    // Published by the host's own client on the main thread.
    void setHostState(bool hasGame, int32_t frame, int32_t localSID);

    // Steps of the accept loop.
    void acceptClient(const std::shared_ptr<Connection>& connection);
    void join(const NMessage& entry, const std::shared_ptr<Connection>& connection);
    void answerQuery(Connection& connection, const NMessage& query);
    static int32_t measureResponseTime(Connection& connection);

    // How long a join waits for the host's snapshot (kStateTimeoutMs).
    void setStateTimeout(int32_t milliseconds) { stateTimeoutMs_ = milliseconds; }
    // How long an admitted participant may stay silent (kSilentTimeoutMs).
    void setSilentTimeout(int32_t milliseconds) { silentTimeoutMs_ = milliseconds; }
    int32_t getSilentTimeout() const { return silentTimeoutMs_.load(); }
    // Wakes the Flusher for a pass now (a client read a batch).
    void wakeFlusher();

    int32_t getServerDelay();
    size_t getClientCount();

private:
    // The refusal, logged unless the caller says why itself.
    void reject(Connection& connection, const std::string& text, bool log = true);
    std::shared_ptr<Client> enterClient(const NMessage& entry, const std::shared_ptr<Connection>& connection);
    // Whether a message a participant sent is relayed (under the server
    // lock): what each type allows, from whom, and INPUT at most as fast as
    // the match goes.
    bool admit(Client& client, const NMessage& message, bool game, int32_t frame, int64_t now);
    // One message dropped for exceeding a bound; cuts a participant that
    // keeps exceeding them. Always false.
    bool drop(Client& client, int64_t now);
    // Cuts participants that leave the host waiting too long (under the
    // server lock, during a match).
    void cutLaggards(int32_t frame, int64_t now);
    void beginWaiting(Client& joiner, int64_t now);
    void endWaiting(int32_t sid, int64_t now);
    void reapAdmissions(bool all);

    std::mutex lock_;
    std::atomic<bool> stop_;
    std::map<int32_t, std::shared_ptr<Client>> clients_;
    std::shared_ptr<Flusher> flusher_;
    std::shared_ptr<Remover> remover_;
    MessageList pending_;
    int32_t delay_;
    int32_t sidCounter_;

    std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor_;
    std::atomic<uint16_t> port_;
    std::atomic<bool> hostHasGame_;
    std::atomic<int32_t> hostFrame_;
    std::atomic<int32_t> hostSID_;
    std::atomic<int32_t> stateTimeoutMs_;
    std::atomic<int32_t> silentTimeoutMs_;

    // Under the server lock: when the host reached each of its last frames,
    // on a clock that stands still while joiners are waited for (every
    // machine holds the match then); the joiners waited for.
    std::vector<int64_t> frameAt_;
    int32_t firstFrame_;
    int32_t lastFrame_;
    std::set<int32_t> waiting_;
    int64_t waitStart_;
    int64_t waitTotal_;

    // Newcomers being admitted, each on its own thread; the addresses
    // whose excess connections have been logged since they last had none
    // waiting.
    std::mutex admissionLock_;
    std::list<std::shared_ptr<Admission>> admissions_;
    std::set<std::string> crowded_;
    // One snapshot hand-over at a time: the host's STATEs answer its QUERYs
    // in order.
    std::mutex joinLock_;
    // The Flusher's wake-up.
    std::mutex flushWakeLock_;
    std::condition_variable flushWake_;
    bool flushWanted_;
};

// One admitted connection and its round loop: each batch the participant
// sends is answered by one batch of what the flushes gave it.
class InputServer::Client : public Thread {
public:
    // Outgoing messages a participant that stops reading may pile up before
    // its connection is ended.
    static constexpr size_t kMaxOutgoing = 1u << 18;

    Client(int32_t sid, const std::string& name, const ulk::vector4& color,
           const std::shared_ptr<Connection>& connection, InputServer* server = nullptr);
    // Ends the connection and joins the round loop.
    ~Client() override;

    void post(const NMessage& message);
    void postBatch(const MessageList& messages);
    void takeReceived(MessageList& list);
    // From now on the next STATE read is kept for waitMessage (any other is
    // dropped as it arrives).
    void expectState();
    // The STATE kept, waiting at most the timeout; false without.
    bool waitMessage(NMessage& state, int32_t timeoutMs);
    void receive();
    void sendPending();
    void run() override;

    // Ends the round loop from another thread.
    void close();
    // Ends it for a reason the host logs, once; nothing when it is ending
    // already.
    void cut(const std::string& reason);
    bool isCut() const { return cut_.load(); }
    // SID, name and address, for the log.
    std::string describe() const;

    int32_t getSID() const { return sid_; }
    const std::string& getName() const { return name_; }
    const ulk::vector4& getColor() const { return color_; }
    bool isClosed() const { return closed_.load(); }
    int32_t getResponseTime() const { return responseTime_.load(); }
    bool hasOutgoing();

    // Kept by the server under its lock: the frame of this participant's
    // first word, its words relayed and dropped, its last PING.
    int32_t inputBase = 0;
    int64_t inputCount = 0;
    int64_t inputDropped = 0;
    int32_t lastPing = -1;
    int64_t lastPingAt = 0;
    RateLimit chatRate{kChatBurst, kChatPerSecond};
    RateLimit pauseRate{kPauseBurst, kPausePerSecond};
    RateLimit noticeRate{kNoticeBurst, kNoticePerSecond};
    RateLimit excess{kExcessBurst, kExcessPerSecond};
    // Frames of its relayed PAUSEs and RESUMEs that may still be ahead of
    // the host; when its snapshot hand-over began (waited for until it
    // says its snapshot is restored).
    std::vector<uint32_t> ahead;
    int64_t waitingSince = 0;

private:
    std::mutex receiveLock_;
    std::mutex sendLock_;
    MessageList scratch_;
    MessageList received_;
    MessageList outgoing_;
    MessageList pings_;
    std::shared_ptr<Connection> connection_;
    int32_t sid_;
    std::string name_;
    ulk::vector4 color_;
    std::atomic<bool> stop_;
    std::atomic<bool> closed_;
    std::atomic<bool> cut_{false};
    std::atomic<int32_t> responseTime_;
    InputServer* server_;
    // The writer: sends as soon as a flush gives it something, and answers
    // each batch read; the round loop itself only reads, so a peer that
    // writes while it is being written to never blocks both ends.
    void writeLoop();
    WakeEvent wake_;
    std::atomic<bool> answerDue_{false};
    bool expectingState_;
    bool hasState_;
    NMessage state_;
};

// Relays at least once per millisecond.
class InputServer::Flusher : public Thread {
public:
    explicit Flusher(InputServer* server) : server_(server), stop_(false) {}
    ~Flusher() override;
    void run() override;

private:
    InputServer* server_;
    std::atomic<bool> stop_;
};

// One newcomer's first batch and admission, on its own thread, so that a
// slow or silent newcomer holds up nobody else.
class InputServer::Admission : public Thread {
public:
    Admission(InputServer* server, const std::shared_ptr<Connection>& connection);
    ~Admission() override;
    void run() override;
    bool isDone() const { return done_.load(); }
    const std::string& getAddress() const { return address_; }
    // Makes a read or write of the admission fail at once.
    void cancel();
    // Whether the newcomer has sent nothing yet; ends such an admission to
    // make room for a later one from its address.
    bool isSilent();
    void evict();
    bool isEvicted() const { return evicted_.load(); }

private:
    InputServer* server_;
    std::mutex lock_;
    std::shared_ptr<Connection> connection_;
    std::string address_;
    std::atomic<bool> done_;
    std::atomic<bool> evicted_{false};
};

// The current server: this machine hosts while it is set.
std::shared_ptr<InputServer> getInputServer();
void setInputServer(const std::shared_ptr<InputServer>& server);
void resetInputServer();
bool isHosting();

}  // namespace zorvan
