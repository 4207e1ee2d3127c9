#include "zorvan/net/InputServer.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "ulk/IOService.h"
#include "zorvan/core/Error.h"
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
                            const std::shared_ptr<Connection>& connection)
    : connection_(connection), sid_(sid), name_(name), color_(color), stop_(false), closed_(false),
      responseTime_(0) {}

InputServer::Client::~Client() {
    close();
    join();
}

void InputServer::Client::close() {
    stop_ = true;
    connection_->shutdown();
}

void InputServer::Client::post(const NMessage& message) {
    std::lock_guard<std::mutex> guard(sendLock_);
    outgoing_.push_back(message);
}

void InputServer::Client::postBatch(const MessageList& messages) {
    bool overflow = false;
    {
        std::lock_guard<std::mutex> guard(sendLock_);
        pings_.clear();
        for (const NMessage& m : messages) {
            if (m.getType() == NMessage::PING)
                pings_.push_back(m);
            else
                outgoing_.push_back(m);
        }
        overflow = outgoing_.size() > kMaxOutgoing;
    }
    if (overflow) close();
}

void InputServer::Client::takeReceived(MessageList& list) {
    std::lock_guard<std::mutex> guard(receiveLock_);
    for (const NMessage& m : received_)
        // A snapshot is only ever taken by a join; a late or unasked one is
        // never relayed to the participants.
        if (m.getType() != NMessage::STATE) list.push_back(m);
    received_.clear();
}

bool InputServer::Client::waitMessage(NMessage& state, int32_t timeoutMs) {
    const int64_t deadline = nowMs() + timeoutMs;
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(receiveLock_);
            for (auto it = received_.begin(); it != received_.end(); ++it) {
                if (it->getType() == NMessage::STATE) {
                    state = *it;
                    received_.erase(it);
                    return true;
                }
            }
        }
        if (closed_.load() || nowMs() >= deadline) return false;
        sleepMs(5);
    }
}

void InputServer::Client::receive() {
    receiveMessages(*connection_, scratch_);
    bool ending = false;
    MessageList kept;
    for (NMessage& m : scratch_) {
        m.setSender(static_cast<uint32_t>(sid_));
        const uint32_t type = m.getType();
        if (type == NMessage::DISCONNECT || type == NMessage::END) {
            ending = true;
            continue;
        }
        if (isServerOnly(type)) continue;
        kept.push_back(m);
    }
    scratch_.clear();
    if (ending) stop_ = true;
    std::lock_guard<std::mutex> guard(receiveLock_);
    received_.insert(received_.end(), kept.begin(), kept.end());
}

void InputServer::Client::sendPending() {
    std::lock_guard<std::mutex> guard(sendLock_);
    outgoing_.insert(outgoing_.end(), pings_.begin(), pings_.end());
    MessageList batch;
    batch.swap(outgoing_);
    // No batch larger than a reader takes: the rest goes with the next round.
    if (batch.size() > kMaxBatchMessages) {
        outgoing_.assign(batch.begin() + kMaxBatchMessages, batch.end());
        batch.resize(kMaxBatchMessages);
    }
    sendMessages(batch, *connection_);
}

void InputServer::Client::run() {
    try {
        while (!stop_.load()) {
            const int64_t t0 = nowMs();
            receive();
            sendPending();
            const int64_t t = nowMs() - t0;
            responseTime_ = static_cast<int32_t>(t);
            if (t == 0) sleepMs(1);
        }
    } catch (const std::exception&) {
        // Any failure ends this connection; the next flush tells the others.
    }
    closed_ = true;
    connection_->close();
}

// ---- Flusher ----

InputServer::Flusher::~Flusher() {
    stop_ = true;
    join();
}

void InputServer::Flusher::run() {
    while (!stop_.load()) {
        const int64_t t0 = nowMs();
        server_->flush();
        if (nowMs() - t0 < 1) sleepMs(1);
    }
}

// ---- InputServer ----

InputServer::InputServer() : InputServer(static_cast<uint16_t>(getConfiguredPort())) {}

InputServer::InputServer(uint16_t port)
    : stop_(false), delay_(kInitialDelay), sidCounter_(0), port_(port), hostHasGame_(false), hostFrame_(0),
      hostSID_(-1), stateTimeoutMs_(kStateTimeoutMs) {}

InputServer::~InputServer() {
    stop();
    Thread::join();
    closeAll();
    flusher_.reset();
    remover_.reset();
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
        if (!stop_.load() && connection->isOpen()) acceptClient(connection);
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

void InputServer::reject(Connection& connection, const std::string& text) {
    try {
        sendMessages(MessageList{NMessage::makeReject(text)}, connection);
    } catch (const std::exception&) {
    }
}

void InputServer::acceptClient(const std::shared_ptr<Connection>& connection) {
    connection->setReadTimeout(kHandshakeTimeoutMs);
    MessageList batch;
    try {
        receiveMessages(*connection, batch);
    } catch (const NetworkError& e) {
        reject(*connection, e.what());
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
        receiveMessages(connection, answer);
    } catch (const std::exception&) {
        return -1;
    }
    const int32_t t = static_cast<int32_t>(nowMs() - t0);
    std::printf("response time: %d\n", t);
    return t;
}

void InputServer::join(const NMessage& entry, const std::shared_ptr<Connection>& connection) {
    std::lock_guard<std::mutex> guard(lock_);
    if (clients_.size() >= static_cast<size_t>(kMaxClients)) {
        reject(*connection, "too many players (max: " + std::to_string(kMaxClients) + "players)");
        return;
    }
    // A newcomer that does not answer within the bound is as lazy as a slow one.
    connection->setReadTimeout(kLazyMs * 10);
    const int32_t t = measureResponseTime(*connection);
    if (t < 0) return;
    if (t >= kLazyMs) {
        reject(*connection, "network too lazy");
        return;
    }
    connection->setReadTimeout(-1);
    const int32_t sid = ++sidCounter_;
    const uint32_t usid = static_cast<uint32_t>(sid);
    auto client = std::make_shared<Client>(sid, entry.getName(), entry.getColor(), connection);
    clients_[sid] = client;

    MessageList reply{NMessage::makeAccept(usid)};
    if (hostHasGame_.load()) {
        NMessage notice = NMessage::makeNotice("new player");
        notice.setSender(usid);
        for (auto& c : clients_) c.second->post(notice);
        auto host = clients_.find(hostSID_.load());
        NMessage state;
        const bool answered = host != clients_.end() && host->second != client &&
                              (host->second->post(NMessage::makeQuery("state")),
                               host->second->waitMessage(state, stateTimeoutMs_.load()));
        if (!answered) {
            // Without the host's snapshot the newcomer cannot play: refuse
            // it, and let the waiting panels drop it again.
            clients_.erase(sid);
            pending_.push_back(NMessage::makeDisconnect(usid));
            reject(*connection, "network too lazy");
            client->close();
            return;
        }
        reply.push_back(state);
        const uint32_t frame = state.getFrame() + static_cast<uint32_t>(delay_);
        pending_.push_back(NMessage::makeEntry(entry.getName(), usid, entry.getColor(), frame));
        pending_.push_back(NMessage::makeJoin(usid, frame));
    } else {
        for (auto& c : clients_)
            reply.push_back(NMessage::makeEntry(c.second->getName(), static_cast<uint32_t>(c.first),
                                                c.second->getColor(), 0));
        pending_.push_back(NMessage::makeEntry(entry.getName(), usid, entry.getColor(), 0));
    }
    try {
        sendMessages(reply, *connection);
    } catch (const std::exception&) {
        // The round loop finds the connection dead and the next flush says so.
    }
    client->start();
}

void InputServer::flush() {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& c : clients_) c.second->takeReceived(pending_);
    for (NMessage& m : pending_) {
        if (m.getType() == NMessage::PAUSE) {
            m.setWord(0, m.getFrame() + static_cast<uint32_t>(delay_));
        } else if (m.getType() == NMessage::DELAY) {
            // A delay no client would take leaves the server's alone too.
            if (m.getValue() <= static_cast<uint32_t>(kMaxInputDelay)) delay_ = static_cast<int32_t>(m.getValue()) + 2;
        }
    }
    const bool game = hostHasGame_.load();
    const int32_t frame = hostFrame_.load();
    for (auto it = clients_.begin(); it != clients_.end();) {
        const uint32_t sid = static_cast<uint32_t>(it->first);
        if (it->second->isClosed()) {
            if (game) {
                if (it->first == hostSID_.load())
                    pending_.push_back(NMessage::makeEnd());
                else
                    pending_.push_back(NMessage::makeLeave(sid, static_cast<uint32_t>(frame + delay_)));
            }
            pending_.push_back(NMessage::makeDisconnect(sid));
            it = clients_.erase(it);
        } else {
            pending_.push_back(NMessage::makePing(sid, static_cast<uint32_t>(it->second->getResponseTime())));
            ++it;
        }
    }
    for (auto& c : clients_) c.second->postBatch(pending_);
    pending_.clear();
}

}  // namespace zorvan
