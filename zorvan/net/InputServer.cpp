#include "zorvan/net/InputServer.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "ulk/IOService.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameSettings.h"
#include "zorvan/net/Connection.h"
#include "zorvan/net/NetServices.h"
#include "zorvan/net/ServerList.h"

namespace zorvan {

namespace {

using Clock = std::chrono::steady_clock;

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Messages only the server makes: a participant that sends one is not
// relayed, so it cannot speak for the server (a JOIN or LEAVE with a passed
// frame would end every machine's match).
bool isServerOnly(uint32_t type) {
    switch (type) {
        case NMessage::QUERY:
        case NMessage::ENTRY:
        case NMessage::ACCEPT:
        case NMessage::REJECT:
        case NMessage::JOIN:
        case NMessage::LEAVE:
        case NMessage::PING:
            return true;
        default:
            return false;
    }
}

// One line on standard error for each peer the host cuts off or refuses.
void logPeer(const std::string& text) { std::fprintf(stderr, "input server: %s\n", text.c_str()); }

// A name from a peer, fit for one log line.
std::string printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) out.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
    return out;
}

std::mutex& currentLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<InputServer>& current() {
    static std::shared_ptr<InputServer> server;
    return server;
}

}  // namespace

std::shared_ptr<InputServer> getInputServer() {
    std::lock_guard<std::mutex> guard(currentLock());
    return current();
}

void setInputServer(const std::shared_ptr<InputServer>& server) {
    std::shared_ptr<InputServer> old;
    {
        std::lock_guard<std::mutex> guard(currentLock());
        old = current();
        current() = server;
    }
    // The old one stops and joins outside the lock.
}

void resetInputServer() { setInputServer(nullptr); }

bool isHosting() { return getInputServer() != nullptr; }

// ---- Client ----

InputServer::Client::Client(int32_t sid, const std::string& name, const ulk::vector4& color,
                            const std::shared_ptr<Connection>& connection, InputServer* server)
    : connection_(connection), sid_(sid), name_(name), color_(color), stop_(false), closed_(false),
      responseTime_(0), server_(server), expectingState_(false), hasState_(false) {}

InputServer::Client::~Client() {
    close();
    join();
}

void InputServer::Client::close() {
    stop_ = true;
    connection_->shutdown();
    wake_.signal();
}

void InputServer::Client::cut(const std::string& reason) {
    if (!stop_.load() && !cut_.exchange(true)) logPeer("cut " + describe() + ": " + reason);
    close();
}

std::string InputServer::Client::describe() const {
    return "SID " + std::to_string(sid_) + " \"" + printable(name_) + "\" (" + connection_->getPeerAddress() + ")";
}

void InputServer::Client::post(const NMessage& message) {
    {
        std::lock_guard<std::mutex> guard(sendLock_);
        outgoing_.push_back(message);
    }
    wake_.signal();
}

void InputServer::Client::postBatch(const MessageList& messages) {
    bool overflow = false;
    bool added = false;
    {
        std::lock_guard<std::mutex> guard(sendLock_);
        for (const NMessage& m : messages) {
            if (m.getType() == NMessage::PING) {
                // Only the latest round time of each connection waits.
                auto same = std::find_if(pings_.begin(), pings_.end(),
                                         [&](const NMessage& p) { return p.getSender() == m.getSender(); });
                if (same != pings_.end())
                    *same = m;
                else
                    pings_.push_back(m);
            } else {
                outgoing_.push_back(m);
                added = true;
            }
        }
        overflow = outgoing_.size() > kMaxOutgoing;
    }
    if (overflow)
        cut("not reading");
    else if (added)
        wake_.signal();
}

bool InputServer::Client::hasOutgoing() {
    std::lock_guard<std::mutex> guard(sendLock_);
    return !outgoing_.empty();
}

void InputServer::Client::takeReceived(MessageList& list) {
    std::lock_guard<std::mutex> guard(receiveLock_);
    list.insert(list.end(), received_.begin(), received_.end());
    received_.clear();
}

void InputServer::Client::expectState() {
    std::lock_guard<std::mutex> guard(receiveLock_);
    expectingState_ = true;
    hasState_ = false;
    state_ = NMessage();
}

bool InputServer::Client::waitMessage(NMessage& state, int32_t timeoutMs) {
    const int64_t deadline = nowMs() + timeoutMs;
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(receiveLock_);
            if (hasState_) {
                state = state_;
                state_ = NMessage();
                hasState_ = false;
                expectingState_ = false;
                return true;
            }
        }
        if (closed_.load() || stop_.load() || nowMs() >= deadline) {
            std::lock_guard<std::mutex> guard(receiveLock_);
            expectingState_ = false;
            return false;
        }
        sleepMs(2);
    }
}

void InputServer::Client::receive() {
    // Only the host's own client sends a snapshot (asked for by a join):
    // anyone else's blob is refused at its header.
    const int32_t host = server_ ? server_->hostSID_.load() : -1;
    receiveMessages(*connection_, scratch_, kMaxBatchMessages, host < 0 || host == sid_ ? kMaxBlobBytes : 0);
    bool ending = false;
    MessageList kept;
    NMessage state;
    bool gotState = false;
    for (NMessage& m : scratch_) {
        m.setSender(static_cast<uint32_t>(sid_));
        const uint32_t type = m.getType();
        if (type == NMessage::DISCONNECT || type == NMessage::END) {
            ending = true;
            continue;
        }
        if (isServerOnly(type)) continue;
        if (type == NMessage::STATE) {
            // A snapshot is only ever taken by a join; a late or unasked
            // one is never relayed nor kept.
            state = m;
            gotState = true;
            continue;
        }
        kept.push_back(m);
    }
    scratch_.clear();
    if (ending) stop_ = true;
    {
        std::lock_guard<std::mutex> guard(receiveLock_);
        received_.insert(received_.end(), kept.begin(), kept.end());
        if (gotState && expectingState_ && !hasState_) {
            state_ = state;
            hasState_ = true;
        }
    }
    if (server_ && !kept.empty()) server_->wakeFlusher();
}

void InputServer::Client::sendPending() {
    MessageList batch;
    {
        std::lock_guard<std::mutex> guard(sendLock_);
        batch.swap(outgoing_);
        // Each PING goes once.
        batch.insert(batch.end(), pings_.begin(), pings_.end());
        pings_.clear();
        // No batch larger than a reader takes: the rest goes with the next round.
        if (batch.size() > kMaxBatchMessages) {
            outgoing_.assign(batch.begin() + kMaxBatchMessages, batch.end());
            batch.resize(kMaxBatchMessages);
        }
    }
    // Written without any lock held: a peer that does not read blocks
    // only this connection's thread, and the flushes that fill its queue
    // cut it off at the bound.
    sendMessages(batch, *connection_);
}

void InputServer::Client::writeLoop() {
    try {
        while (!stop_.load()) {
            if (answerDue_.exchange(false) || hasOutgoing()) {
                sendPending();
                continue;
            }
            pollfd pfd{wake_.getFd(), POLLIN, 0};
            ::poll(&pfd, wake_.getFd() >= 0 ? 1 : 0, 100);
            wake_.clear();
        }
    } catch (const NetworkError& e) {
        // A write that waited the whole timeout: the peer does not read.
        if (std::string(e.what()) == "connection timed out") cut("not reading");
    } catch (const std::exception&) {
    }
    // A failed write ends the connection; the round loop sees it at once.
    close();
}

void InputServer::Client::run() {
    const int32_t silent = server_ ? server_->getSilentTimeout() : kSilentTimeoutMs;
    connection_->setReadTimeout(silent);
    connection_->setWriteTimeout(silent);
    // What the flushes gave it while its admission finished goes first.
    std::thread writer([this] { writeLoop(); });
    try {
        int64_t lastRead = nowMs();
        while (!stop_.load()) {
            const int64_t left = lastRead + silent - nowMs();
            if (!connection_->waitReadable(-1, static_cast<int32_t>(std::max<int64_t>(left, 0)))) {
                if (nowMs() - lastRead >= silent) {
                    cut("silent");  // the next flush tells the others
                    break;
                }
                continue;
            }
            if (stop_.load()) break;
            receive();
            lastRead = nowMs();
            // Every batch is answered, even when nothing waits.
            answerDue_ = true;
            wake_.signal();
            const int32_t rtt = connection_->getRoundTimeMs();
            if (rtt >= 0) responseTime_ = rtt;
        }
    } catch (const NetworkError& e) {
        // Any failure ends this connection; the next flush tells the others.
        // The connection's own failures are no fault of the peer's.
        if (connection_->getErrorText().empty()) {
            const std::string what = e.what();
            cut(what == "protocol error" ? what : "protocol error (" + what + ")");
        }
    } catch (const std::exception&) {
    }
    close();
    writer.join();
    closed_ = true;
    connection_->close();
    if (server_) server_->wakeFlusher();
}

// ---- Flusher ----

InputServer::Flusher::~Flusher() {
    stop_ = true;
    server_->wakeFlusher();
    join();
}

void InputServer::Flusher::run() {
    while (!stop_.load()) {
        server_->flush();
        std::unique_lock<std::mutex> guard(server_->flushWakeLock_);
        server_->flushWake_.wait_for(guard, std::chrono::milliseconds(1),
                                     [&] { return server_->flushWanted_ || stop_.load(); });
        server_->flushWanted_ = false;
    }
}

// ---- Admission ----

InputServer::Admission::Admission(InputServer* server, const std::shared_ptr<Connection>& connection)
    : server_(server), connection_(connection), address_(connection->getPeerAddress()), done_(false) {}

InputServer::Admission::~Admission() {
    cancel();
    join();
}

void InputServer::Admission::cancel() {
    std::lock_guard<std::mutex> guard(lock_);
    if (connection_) connection_->shutdown();
}

bool InputServer::Admission::isSilent() {
    std::lock_guard<std::mutex> guard(lock_);
    return connection_ && connection_->getBytesReceived() == 0;
}

void InputServer::Admission::evict() {
    evicted_ = true;
    cancel();
}

void InputServer::Admission::run() {
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard<std::mutex> guard(lock_);
        connection = connection_;
    }
    try {
        server_->acceptClient(connection);
    } catch (const std::exception&) {
    }
    {
        // Once admitted the connection belongs to its client; otherwise it
        // closes as the last hold goes, here.
        std::lock_guard<std::mutex> guard(lock_);
        connection_.reset();
    }
    done_ = true;
}

// ---- InputServer ----

InputServer::InputServer() : InputServer(static_cast<uint16_t>(getConfiguredPort())) {}

InputServer::InputServer(uint16_t port)
    : stop_(false), delay_(kInitialDelay), sidCounter_(0), port_(port), hostHasGame_(false), hostFrame_(0),
      hostSID_(-1), stateTimeoutMs_(kStateTimeoutMs), silentTimeoutMs_(kSilentTimeoutMs),
      frameAt_(static_cast<size_t>(kFrameHistory), 0), firstFrame_(-1), lastFrame_(-1), waitStart_(0), waitTotal_(0),
      flushWanted_(false) {}

InputServer::~InputServer() {
    stop();
    Thread::join();
    {
        std::lock_guard<std::mutex> guard(admissionLock_);
        for (auto& a : admissions_) a->cancel();
    }
    // A join waiting for the host's snapshot ends when the host's client does.
    closeAll();
    reapAdmissions(true);
    closeAll();
    flusher_.reset();
    // The server list hears of the end on the remover's own time.
    abandonThread(std::move(remover_));
    releaseServerAppender();
}

void InputServer::start() {
    using boost::asio::ip::tcp;
    if (acceptor_) return;
    boost::system::error_code ec;
    auto acceptor = std::make_unique<tcp::acceptor>(ulk::getIOService());
    acceptor->open(tcp::v4(), ec);
    if (!ec) acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor->bind(tcp::endpoint(tcp::v4(), port_.load()), ec);
    if (!ec) acceptor->listen(boost::asio::socket_base::max_listen_connections, ec);
    if (ec) throw NetworkError("InputServer::start(): cannot listen: " + ec.message());
    port_ = acceptor->local_endpoint(ec).port();
    acceptor_ = std::move(acceptor);
    Thread::start();
}

void InputServer::reapAdmissions(bool all) {
    std::list<std::shared_ptr<Admission>> finished;
    {
        std::lock_guard<std::mutex> guard(admissionLock_);
        for (auto it = admissions_.begin(); it != admissions_.end();) {
            if (all || (*it)->isDone()) {
                finished.push_back(*it);
                it = admissions_.erase(it);
            } else {
                ++it;
            }
        }
        // An address with nothing waiting any more is logged afresh.
        for (auto it = crowded_.begin(); it != crowded_.end();) {
            const bool busy = std::any_of(admissions_.begin(), admissions_.end(),
                                          [&](const std::shared_ptr<Admission>& a) { return a->getAddress() == *it; });
            it = busy ? std::next(it) : crowded_.erase(it);
        }
    }
    // Joined outside the lock.
    finished.clear();
}

void InputServer::run() {
    using boost::asio::ip::tcp;
    flusher_ = std::make_shared<Flusher>(this);
    flusher_->start();
    while (!stop_.load()) {
        tcp::socket socket(ulk::getIOService());
        boost::system::error_code ec;
        acceptor_->accept(socket, ec);
        if (ec) {
            // Out of descriptors and the like: try again shortly; stop()
            // still gets through.
            sleepMs(10);
            continue;
        }
        auto connection = std::make_shared<Connection>(std::move(socket));
        reapAdmissions(false);
        if (stop_.load() || !connection->isOpen()) continue;
        const std::string& address = connection->getPeerAddress();
        std::lock_guard<std::mutex> guard(admissionLock_);
        // One address cannot hold every place: at its bound, its oldest
        // newcomer that has sent nothing makes room, or the connection is
        // closed unread.
        std::vector<Admission*> fromAddress;
        for (const auto& a : admissions_)
            if (a->getAddress() == address && !a->isEvicted() && !a->isDone()) fromAddress.push_back(a.get());
        // Evicted newcomers are shut already but hold their place until
        // their thread ends; under load a flood of them would crowd out
        // every other address, so only the live ones count (with a ceiling
        // on the lingering ones).
        const size_t live = static_cast<size_t>(
            std::count_if(admissions_.begin(), admissions_.end(),
                          [](const std::shared_ptr<Admission>& a) { return !a->isEvicted() && !a->isDone(); }));
        bool room = live < kMaxAdmissions && admissions_.size() < 4 * kMaxAdmissions;
        if (room && fromAddress.size() >= kMaxAdmissionsPerAddress) {
            auto silent = std::find_if(fromAddress.begin(), fromAddress.end(), [](Admission* a) { return a->isSilent(); });
            if (silent == fromAddress.end())
                room = false;
            else
                (*silent)->evict();
        }
        if (!room || fromAddress.size() >= kMaxAdmissionsPerAddress) {
            if (crowded_.insert(address).second) logPeer("refused " + address + ": too many connections");
            if (!room) continue;
        }
        auto admission = std::make_shared<Admission>(this, connection);
        admissions_.push_back(admission);
        admission->start();
    }
    remover_ = std::make_shared<Remover>();
    remover_->start();
    boost::system::error_code ec;
    acceptor_->close(ec);
}

void InputServer::stop() {
    if (stop_.exchange(true)) return;
    if (!acceptor_) return;
    if (auto wake = Connection::open("127.0.0.1", std::to_string(port_.load()))) {
        try {
            sendMessages(MessageList(), *wake);
        } catch (const std::exception&) {
        }
    }
}

void InputServer::closeAll() {
    std::map<int32_t, std::shared_ptr<Client>> clients;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto& entry : clients_) entry.second->close();
        clients.swap(clients_);
    }
    // Each client joins its round loop as it goes, outside the lock.
}

void InputServer::wakeFlusher() {
    {
        std::lock_guard<std::mutex> guard(flushWakeLock_);
        flushWanted_ = true;
    }
    flushWake_.notify_one();
}

void InputServer::setHostState(bool hasGame, int32_t frame, int32_t localSID) {
    hostFrame_ = frame;
    hostSID_ = localSID;
    hostHasGame_ = hasGame;
}

int32_t InputServer::getServerDelay() {
    std::lock_guard<std::mutex> guard(lock_);
    return delay_;
}

size_t InputServer::getClientCount() {
    std::lock_guard<std::mutex> guard(lock_);
    return clients_.size();
}

void InputServer::reject(Connection& connection, const std::string& text, bool log) {
    if (log) logPeer("refused " + connection.getPeerAddress() + ": " + text);
    try {
        sendMessages(MessageList{NMessage::makeReject(text)}, connection);
    } catch (const std::exception&) {
    }
}

void InputServer::acceptClient(const std::shared_ptr<Connection>& connection) {
    connection->setReadTimeout(kHandshakeTimeoutMs);
    connection->setWriteTimeout(kHandshakeTimeoutMs);
    MessageList batch;
    try {
        receiveMessages(*connection, batch, kMaxHandshakeMessages, 0);
    } catch (const NetworkError& e) {
        reject(*connection, e.what(), false);
        // A newcomer that just went away is no news.
        const std::string& failure = connection->getErrorText();
        if (failure.empty())
            logPeer("refused " + connection->getPeerAddress() + ": " + e.what());
        else if (failure == "connection timed out")
            logPeer("refused " + connection->getPeerAddress() + ": silent");
        return;
    }
    for (const NMessage& m : batch) {
        if (m.getType() == NMessage::ENTRY) {
            // One participant per connection: the first ENTRY only.
            join(m, connection);
            return;
        }
        if (m.getType() == NMessage::QUERY) answerQuery(*connection, m);
    }
}

void InputServer::answerQuery(Connection& connection, const NMessage& query) {
    if (query.getText() != "version") return;
    try {
        sendMessages(MessageList{NMessage::makeNotice("zorvan " + std::to_string(kProtocolVersion))}, connection);
    } catch (const std::exception&) {
    }
}

int32_t InputServer::measureResponseTime(Connection& connection) {
    const int64_t t0 = nowMs();
    MessageList answer;
    try {
        sendMessages(MessageList(), connection);
        receiveMessages(connection, answer, kMaxHandshakeMessages, 0);
    } catch (const std::exception&) {
        return -1;
    }
    const int32_t t = static_cast<int32_t>(nowMs() - t0);
    std::printf("response time: %d\n", t);
    return t;
}

// Under the server lock: a SID and a place for the newcomer, or null when
// the server is full (the refusal is written after the lock is let go).
std::shared_ptr<InputServer::Client> InputServer::enterClient(const NMessage& entry,
                                                              const std::shared_ptr<Connection>& connection) {
    if (clients_.size() >= static_cast<size_t>(kMaxClients)) return nullptr;
    const int32_t sid = ++sidCounter_;
    auto client = std::make_shared<Client>(sid, entry.getName(), entry.getColor(), connection, this);
    clients_[sid] = client;
    return client;
}

void InputServer::join(const NMessage& entry, const std::shared_ptr<Connection>& connection) {
    const std::string tooMany = "too many players (max: " + std::to_string(kMaxClients) + "players)";
    if (getClientCount() >= static_cast<size_t>(kMaxClients)) {
        reject(*connection, tooMany);
        return;
    }
    // The round-time probe holds no lock: a newcomer that does not answer
    // holds up only its own admission.
    connection->setReadTimeout(kLazyMs * 10);
    const int32_t t = measureResponseTime(*connection);
    if (t < 0) {
        logPeer("refused " + connection->getPeerAddress() + ": silent");
        return;
    }
    // The host's own client shares the host's process: a slow round there
    // is a busy machine, not a lazy network.
    if (t >= kLazyMs && !connection->isFromThisProcess()) {
        reject(*connection, "network too lazy");
        return;
    }
    connection->setReadTimeout(-1);

    std::shared_ptr<Client> client;
    int32_t sid = 0;
    MessageList reply;
    if (!hostHasGame_.load()) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            client = enterClient(entry, connection);
            if (client) {
                sid = client->getSID();
                reply.push_back(NMessage::makeAccept(static_cast<uint32_t>(sid)));
                for (auto& c : clients_)
                    reply.push_back(NMessage::makeEntry(c.second->getName(), static_cast<uint32_t>(c.first),
                                                        c.second->getColor(), 0));
                pending_.push_back(
                    NMessage::makeEntry(entry.getName(), static_cast<uint32_t>(sid), entry.getColor(), 0));
            }
        }
        if (!client) {
            reject(*connection, tooMany);
            return;
        }
        // What the flushes give it from now on waits in its queue until its
        // round loop starts, behind this reply.
    } else {
        // One hand-over at a time, so that the host's snapshots answer the
        // QUERYs in order; relaying goes on meanwhile.
        std::lock_guard<std::mutex> joinGuard(joinLock_);
        std::shared_ptr<Client> host;
        {
            std::lock_guard<std::mutex> guard(lock_);
            client = enterClient(entry, connection);
            if (client) {
                sid = client->getSID();
                NMessage notice = NMessage::makeNotice("new player");
                notice.setSender(static_cast<uint32_t>(sid));
                for (auto& c : clients_) c.second->post(notice);
                beginWaiting(*client, nowMs());
                // The host takes its snapshot at the QUERY: what was relayed
                // before it is in the snapshot, what follows reaches the
                // newcomer, whose queue starts here.
                auto it = clients_.find(hostSID_.load());
                if (it != clients_.end() && it->second != client) {
                    host = it->second;
                    host->expectState();
                    host->post(NMessage::makeQuery("state"));
                }
            }
        }
        if (!client) {
            reject(*connection, tooMany);
            return;
        }
        NMessage state;
        const bool answered = host && host->waitMessage(state, stateTimeoutMs_.load());
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (!answered) {
                // Without the host's snapshot the newcomer cannot play:
                // refuse it, and let the waiting panels drop it again.
                clients_.erase(sid);
                endWaiting(sid, nowMs());
                pending_.push_back(NMessage::makeDisconnect(static_cast<uint32_t>(sid)));
            } else {
                // The host went on while the snapshot travelled: the entry
                // frame counts from the later of the two frames.
                const int32_t from = std::max(static_cast<int32_t>(state.getFrame()), hostFrame_.load());
                const uint32_t frame = static_cast<uint32_t>(from + delay_);
                client->inputBase = static_cast<int32_t>(frame);
                // From now on it is its own restoring that everyone waits for.
                client->waitingSince = nowMs();
                pending_.push_back(NMessage::makeEntry(entry.getName(), static_cast<uint32_t>(sid), entry.getColor(), frame));
                pending_.push_back(NMessage::makeJoin(static_cast<uint32_t>(sid), frame));
            }
        }
        if (!answered) {
            reject(*connection, "network too lazy");
            client->close();
            return;
        }
        reply.push_back(NMessage::makeAccept(static_cast<uint32_t>(sid)));
        reply.push_back(state);
    }
    try {
        sendMessages(reply, *connection);
    } catch (const std::exception&) {
        // The round loop finds the connection dead and the next flush says so.
    }
    client->start();
}

bool InputServer::drop(Client& client, int64_t now) {
    if (!client.excess.take(now)) client.cut("flood");
    return false;
}

bool InputServer::admit(Client& client, const NMessage& m, bool game, int32_t frame, int64_t now) {
    // Nothing more from a participant that has been cut off.
    if (client.isCut()) return false;
    // Until the host's client has said who it is, nobody is singled out.
    const bool fromHost = hostSID_.load() < 0 || client.getSID() == hostSID_.load();
    switch (m.getType()) {
        case NMessage::NOTICE:
            // A participant's only notice: its snapshot is restored.
            if (m.getText() != "state restored") return false;
            if (!client.noticeRate.take(now)) return drop(client, now);
            endWaiting(client.getSID(), now);
            return true;
        case NMessage::START: {
            // The host starts the match, once, before it runs.
            if (!fromHost || game) return false;
            GameSettings settings;
            m.getSettings(settings);
            return settings.delay >= 0 && settings.delay <= kMaxInputDelay;
        }
        case NMessage::DELAY:
            // The host's delay control; a delay of 0 would make every
            // machine wait for words not yet made.
            return fromHost && m.getValue() >= 1 && m.getValue() <= static_cast<uint32_t>(kMaxInputDelay);
        case NMessage::PAUSE:
        case NMessage::RESUME: {
            if (!client.pauseRate.take(now)) return drop(client, now);
            if (!game) return true;
            // A frame no machine has come near would stay queued everywhere.
            if (static_cast<int64_t>(m.getFrame()) > static_cast<int64_t>(frame) + delay_ + kInputSlack)
                return drop(client, now);
            // Every machine keeps one until its frame: only a few of each
            // participant's may be waiting at once.
            const int64_t at = static_cast<int64_t>(m.getFrame()) + (m.getType() == NMessage::PAUSE ? delay_ : 0);
            auto& ahead = client.ahead;
            ahead.erase(std::remove_if(ahead.begin(), ahead.end(), [&](uint32_t f) { return f <= static_cast<uint32_t>(frame); }),
                        ahead.end());
            if (at > frame) {
                if (ahead.size() >= kMaxQueuedAhead) return drop(client, now);
                ahead.push_back(static_cast<uint32_t>(at));
            }
            return true;
        }
        case NMessage::CHAT:
            return client.chatRate.take(now) || drop(client, now);
        case NMessage::INPUT: {
            // One word per frame: a participant is at most its delay ahead
            // of the host; beyond that the words are dropped, and a peer
            // that keeps sending them is cut off.
            const int64_t allowed = static_cast<int64_t>(game ? frame : 0) - client.inputBase + delay_ + kInputSlack;
            if (client.inputCount < allowed) {
                ++client.inputCount;
                return true;
            }
            if (++client.inputDropped > kMaxInputDelay) client.cut("flood");
            return false;
        }
        default:
            return true;
    }
}

void InputServer::beginWaiting(Client& joiner, int64_t now) {
    if (waiting_.empty()) waitStart_ = now;
    waiting_.insert(joiner.getSID());
    joiner.waitingSince = 0;
}

void InputServer::endWaiting(int32_t sid, int64_t now) {
    if (!waiting_.erase(sid) || !waiting_.empty()) return;
    waitTotal_ += now - waitStart_;
}

void InputServer::cutLaggards(int32_t frame, int64_t now) {
    // The clock of the match: it stands while a joiner is waited for.
    const int64_t clock = (waiting_.empty() ? now : waitStart_) - waitTotal_;
    if (lastFrame_ < 0 || frame < lastFrame_) {
        firstFrame_ = frame;
        lastFrame_ = frame;
        frameAt_[static_cast<size_t>(frame % kFrameHistory)] = clock;
    }
    const int64_t from = std::max<int64_t>(static_cast<int64_t>(lastFrame_) + 1, static_cast<int64_t>(frame) - kFrameHistory + 1);
    for (int64_t f = from; f <= frame; ++f) frameAt_[static_cast<size_t>(f % kFrameHistory)] = clock;
    lastFrame_ = std::max(lastFrame_, frame);
    const int32_t oldest = std::max(firstFrame_, lastFrame_ - kFrameHistory + 1);
    const int64_t limit = silentTimeoutMs_.load();
    for (auto& entry : clients_) {
        Client& c = *entry.second;
        // The host's own client makes the frames it would wait for.
        if (entry.first == hostSID_.load() || c.isCut() || c.isClosed()) continue;
        if (waiting_.count(entry.first)) {
            // A joiner that holds everyone by never restoring its snapshot.
            if (c.waitingSince > 0 && now - c.waitingSince > limit) c.cut("too far behind (snapshot never restored)");
            continue;
        }
        // Its words reach the frame it has stepped to; the host has been
        // waiting on it since it reached the next one.
        const int64_t reached = static_cast<int64_t>(c.inputBase) + c.inputCount;
        if (frame <= reached) continue;
        const int64_t next = std::max<int64_t>(reached + 1, oldest);
        if (clock - frameAt_[static_cast<size_t>(next % kFrameHistory)] > limit) c.cut("too far behind");
    }
}

void InputServer::flush() {
    std::lock_guard<std::mutex> guard(lock_);
    const bool game = hostHasGame_.load();
    const int32_t frame = hostFrame_.load();
    const int64_t now = nowMs();
    MessageList got;
    for (auto& c : clients_) {
        got.clear();
        c.second->takeReceived(got);
        for (const NMessage& m : got)
            if (admit(*c.second, m, game, frame, now)) pending_.push_back(m);
    }
    if (game)
        cutLaggards(std::max(frame, 0), now);
    else
        lastFrame_ = -1;
    for (NMessage& m : pending_) {
        if (m.getType() == NMessage::PAUSE) {
            m.setWord(0, m.getFrame() + static_cast<uint32_t>(delay_));
        } else if (m.getType() == NMessage::DELAY) {
            // A delay no client would take leaves the server's alone too.
            if (m.getValue() <= static_cast<uint32_t>(kMaxInputDelay)) delay_ = static_cast<int32_t>(m.getValue()) + 2;
        } else if (m.getType() == NMessage::START) {
            // The margins follow the match's delay from its start.
            GameSettings settings;
            m.getSettings(settings);
            if (settings.delay >= 0 && settings.delay <= kMaxInputDelay) delay_ = std::max(settings.delay + 2, kInitialDelay);
        }
    }
    for (auto it = clients_.begin(); it != clients_.end();) {
        const uint32_t sid = static_cast<uint32_t>(it->first);
        Client& c = *it->second;
        if (c.isClosed()) {
            if (game) {
                if (it->first == hostSID_.load())
                    pending_.push_back(NMessage::makeEnd());
                else
                    pending_.push_back(NMessage::makeLeave(sid, static_cast<uint32_t>(frame + delay_)));
            }
            pending_.push_back(NMessage::makeDisconnect(sid));
            endWaiting(it->first, now);
            it = clients_.erase(it);
        } else {
            // A round time goes out when it changes, and now and then.
            const int32_t rt = c.getResponseTime();
            if (rt != c.lastPing || now - c.lastPingAt >= kPingRepeatMs) {
                c.lastPing = rt;
                c.lastPingAt = now;
                pending_.push_back(NMessage::makePing(sid, static_cast<uint32_t>(rt)));
            }
            ++it;
        }
    }
    if (!pending_.empty())
        for (auto& c : clients_) c.second->postBatch(pending_);
    pending_.clear();
}

}  // namespace zorvan
