#include "zorvan/net/InputClientIP.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iterator>
#include <thread>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/ShellServices.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/net/Connection.h"
#include "zorvan/net/InputServer.h"
#include "zorvan/net/NetServices.h"
#include "zorvan/net/ServerList.h"

namespace zorvan {

namespace {

const bool registered =
    (registerInputClientClass(kInputClientIPName, [] { return std::make_shared<InputClientIP>(); }), true);

enum class Bound { NoGame, Keep, Apply };

// Where a message bound to a frame stands against the current match.
Bound frameBound(uint32_t frame, const char* error) {
    IGame* game = getCurrentGame();
    if (!game) return Bound::NoGame;
    const int64_t now = game->getFrame();
    if (now < static_cast<int64_t>(frame)) return Bound::Keep;
    if (now > static_cast<int64_t>(frame) && error) throw Error(error);
    return Bound::Apply;
}

void rejected(const MessageList& messages) {
    for (const NMessage& m : messages)
        if (m.getType() == NMessage::REJECT) throw NetworkError("rejected: " + m.getText());
}

std::string playersComment(size_t count) { return std::to_string(count) + "players"; }

}  // namespace

bool isNetworkClient() {
    return !isHosting() && std::dynamic_pointer_cast<InputClientIP>(getInputClient()) != nullptr;
}

InputClientIP::InputClientIP()
    : stop_(false), localSID_(0), delay_(kInitialDelay), stateRequested_(false), pressure_(0), calm_(0),
      started_(false) {
    (void)registered;
    settings_.seed = static_cast<int32_t>(std::time(nullptr));
}

InputClientIP::~InputClientIP() {
    stop_ = true;
    if (connection_) connection_->shutdown();
    join();
    if (connection_) connection_->close();
}

const std::string& InputClientIP::getStreamName() const {
    static const std::string name(kInputClientIPName);
    return name;
}

void InputClientIP::connect(const std::string& address, const std::string& port) {
    connection_ = Connection::open(address, port);
    if (!connection_) throw NetworkError("connection failed");
    connection_->setReadTimeout(kHandshakeTimeoutMs);
    NMessage entry;
    {
        std::lock_guard<std::mutex> guard(getConfigMutex());
        IShellServices* shell = getShellServices();
        entry = NMessage::makeEntry(shell ? shell->getScoreName() : std::string(), 0,
                                    shell ? shell->getScoreColor() : ulk::vector4(0, 0, 0, 1), 0);
    }
    sendMessages(MessageList{entry}, *connection_);
    receiveMessages(*connection_, handshake_);
    rejected(handshake_);
    sendMessages(MessageList(), *connection_);
    receiveMessages(*connection_, handshake_);
    for (const NMessage& m : handshake_) {
        if (m.getType() == NMessage::ACCEPT) localSID_ = static_cast<int32_t>(m.getSender());
        if (m.getType() == NMessage::REJECT) throw NetworkError("rejected: " + m.getText());
    }
    connection_->setReadTimeout(-1);
}

void InputClientIP::start() {
    MessageList handshake;
    handshake.swap(handshake_);
    for (const NMessage& m : handshake) handleMessage(m);
    if (connection_) Thread::start();
}

void InputClientIP::run() {
    try {
        while (!stop_.load()) {
            MessageList batch;
            {
                std::lock_guard<std::mutex> guard(sendLock_);
                batch.swap(outgoing_);
                // No batch larger than the server reads: the rest waits a round.
                if (batch.size() > kMaxBatchMessages) {
                    outgoing_.assign(batch.begin() + kMaxBatchMessages, batch.end());
                    batch.resize(kMaxBatchMessages);
                }
            }
            // Sent even when empty: the round's heartbeat.
            sendMessages(batch, *connection_);
            receiveMessages(*connection_, scratch_);
            for (const NMessage& m : scratch_)
                if (m.getType() == NMessage::END) stop_ = true;
            queueReceived(scratch_);
            scratch_.clear();
        }
    } catch (const std::exception&) {
        std::lock_guard<std::recursive_mutex> guard(receiveLock_);
        received_.push_back(NMessage::makeChat("# connection closed"));
        received_.push_back(NMessage::makeEnd());
    }
    connection_->close();
}

void InputClientIP::writeSessions(ulk::bostream& out) const {
    BaseInputClient::writeSessions(out);
    writeSessionMap(out, departed_);
    ulk::writeInt32(out, delay_);
    std::lock_guard<std::recursive_mutex> guard(receiveLock_);
    ulk::writeInt32(out, static_cast<uint32_t>(received_.size()));
    for (const NMessage& m : received_) writeMessage(out, m);
}

void InputClientIP::readSessions(ulk::bistream& in) {
    // Everything is read before anything is stored: a bad snapshot leaves
    // the client as it was.
    const auto active = readSessionList(in);
    const auto departed = readSessionList(in);
    int32_t delay = 0;
    uint32_t count = 0;
    ulk::readInt32(in, delay);
    ulk::readInt32(in, count);
    checkRead(in, "InputClientIP::readSessions()");
    if (delay < 0 || delay > kMaxInputDelay || count > kMaxBatchMessages || !ulk::checkCount(in, count, 8))
        throw Error("InputClientIP::readSessions() : bad record");
    MessageList messages;
    try {
        for (uint32_t i = 0; i < count; ++i) {
            NMessage m;
            readMessage(in, m);
            messages.push_back(m);
        }
    } catch (const NetworkError& e) {
        throw Error(std::string("InputClientIP::readSessions() : ") + e.what());
    }
    for (const auto& s : active) addSession(s);
    for (const auto& s : departed) departed_[s->getSID()] = s;
    delay_ = delay;
    std::lock_guard<std::recursive_mutex> guard(receiveLock_);
    received_.insert(received_.end(), messages.begin(), messages.end());
}

void InputClientIP::writeReplay(ulk::bostream& out) const {
    SessionMap all = departed_;
    for (const auto& entry : sessions_) all[entry.first] = entry.second;
    ulk::writeInt32(out, static_cast<uint32_t>(all.size()));
    for (const auto& entry : all) entry.second->writeReplay(out);
}

boost::intrusive_ptr<ISession> InputClientIP::getSession(int32_t sid) const {
    if (auto s = findSession(sid)) return s;
    auto it = departed_.find(sid);
    return it == departed_.end() ? nullptr : it->second;
}

void InputClientIP::queueReceived(const MessageList& messages) {
    std::lock_guard<std::recursive_mutex> guard(receiveLock_);
    received_.insert(received_.end(), messages.begin(), messages.end());
}

MessageList InputClientIP::getOutgoing() const {
    std::lock_guard<std::mutex> guard(sendLock_);
    return outgoing_;
}

size_t InputClientIP::getReceivedCount() const {
    std::lock_guard<std::recursive_mutex> guard(receiveLock_);
    return received_.size();
}

void InputClientIP::sendMessage(const NMessage& message) {
    if (message.getType() == NMessage::INPUT && !findActiveSession(localSID_.load())) return;
    std::lock_guard<std::mutex> guard(sendLock_);
    outgoing_.push_back(message);
}

void InputClientIP::flush() {
    std::lock_guard<std::recursive_mutex> guard(receiveLock_);
    IGame* game = getCurrentGame();
    if (auto server = getInputServer()) server->setHostState(game != nullptr, game ? game->getFrame() : 0, localSID_.load());

    MessageList queue;
    queue.swap(received_);
    std::set<uint32_t> disconnected;
    for (const NMessage& m : queue)
        if (m.getType() == NMessage::DISCONNECT) disconnected.insert(m.getSender());
    MessageList kept;
    for (size_t i = 0; i < queue.size(); ++i) {
        bool done;
        try {
            done = handleMessage(queue[i]);
        } catch (...) {
            // Nothing is lost: the queue stays as it was from this message on.
            kept.insert(kept.end(), queue.begin() + static_cast<std::ptrdiff_t>(i), queue.end());
            kept.insert(kept.end(), received_.begin(), received_.end());
            received_.swap(kept);
            throw;
        }
        if (!done) kept.push_back(queue[i]);
    }
    // A joiner that disconnected before its entry frame never enters.
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const NMessage& m) {
                                  return m.getType() == NMessage::ENTRY && disconnected.count(m.getSender());
                              }),
               kept.end());
    // Messages a restored snapshot brought (readSessions) follow.
    kept.insert(kept.end(), received_.begin(), received_.end());
    received_.swap(kept);

    if (stateRequested_) {
        stateRequested_ = false;
        game = getCurrentGame();
        if (game) {
            Serializer snapshot;
            game->serialize(snapshot);
            sendMessage(NMessage::makeState(snapshot, static_cast<uint32_t>(game->getFrame())));
        }
    }
}

bool InputClientIP::anyStarving() const {
    for (const auto& entry : sessions_) {
        const InputStream& stream = *entry.second->getStream();
        if (stream.getCursor() >= stream.getWordCount()) return true;
    }
    return false;
}

void InputClientIP::controlDelay() {
    INetServices* services = getNetServices();
    IGame* game = getCurrentGame();
    if (!isHosting() || !services || !services->isAutoDelay() || !game || game->isPaused()) return;
    int32_t maxResponse = 0;
    bool unsteady = false;
    for (const auto& entry : sessions_) {
        maxResponse = std::max(maxResponse, entry.second->getResponseTime());
        const int32_t t = entry.second->getFrameTime();
        if (t != 16 && t != 17) unsteady = true;
    }
    if (anyStarving()) {
        if (maxResponse >= 5 * delay_) {
            pressure_ += 15;
            calm_ = std::max(calm_ - 5, 0);
        } else if (unsteady) {
            pressure_ = std::max(pressure_ - 1, 0);
        } else {
            pressure_ += 5;
        }
        if (pressure_ >= 100) {
            pressure_ = 0;
            calm_ = 0;
            sendMessage(NMessage::makeDelay(static_cast<uint32_t>(delay_ + 1)));
        }
    } else {
        calm_ += 1;
        pressure_ = std::max(pressure_ - 1, 0);
        if (calm_ > 200 && delay_ > 1) {
            calm_ = 0;
            pressure_ = 90;
            sendMessage(NMessage::makeDelay(static_cast<uint32_t>(delay_ - 1)));
        }
    }
}

void InputClientIP::beginFrame() {
    flush();
    controlDelay();
    while (getCurrentGame() && anyStarving() && isRunning()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        flush();
    }
}

bool InputClientIP::handleMessage(const NMessage& m) {
    INetServices* services = getNetServices();
    IShellServices* shell = getShellServices();
    IGame* game = getCurrentGame();
    const int32_t sid = static_cast<int32_t>(m.getSender());
    switch (m.getType()) {
        case NMessage::QUERY:
            if (m.getText() == "state") stateRequested_ = true;
            return true;
        case NMessage::NOTICE:
            if (services) {
                if (m.getText() == "new player") services->addWaitingPlayer(sid);
                if (m.getText() == "state restored") services->removeWaitingPlayer(sid);
            }
            return true;
        case NMessage::ENTRY: {
            if (game) {
                if (frameBound(m.getEntryFrame(), "NMessage::ENTRY") == Bound::Keep) return false;
            } else if (started_ && isHosting()) {
                // A lobby newcomer after the start: it needs the START too.
                settings_.delay = delay_;
                sendMessage(NMessage::makeStart(settings_));
            }
            if (findSession(sid)) return true;
            boost::intrusive_ptr<Session> session = new Session(sid, new InputStream(), m.getName(), m.getColor());
            addSession(session);
            if (services) services->addChatMessage("# " + m.getName() + " join");
            if (game) {
                session->setStartFrame(static_cast<int32_t>(m.getEntryFrame()));
                session->setJoinFrame(-1);
                for (int32_t i = 0; i < delay_; ++i) session->getStream()->push(0);
            } else {
                if (services) services->playSound("charge1.wav", 6);
                session->getStream()->getWords().assign(static_cast<size_t>(settings_.delay), 0);
                if (isHosting()) registerServer(playersComment(sessions_.size()));
            }
            return true;
        }
        case NMessage::ACCEPT:
        case NMessage::REJECT:
            return true;
        case NMessage::DISCONNECT: {
            if (services) services->removeWaitingPlayer(sid);
            auto it = sessions_.find(sid);
            if (it == sessions_.end()) return true;
            if (services) services->addChatMessage("# " + it->second->getName() + " disconnected");
            auto session = it->second;
            sessions_.erase(it);
            if (game)
                departed_[sid] = session;
            else if (isHosting())
                registerServer(playersComment(sessions_.size()));
            return true;
        }
        case NMessage::START: {
            if (started_) return true;
            GameSettings settings = settings_;
            m.getSettings(settings);
            // Every stream is padded with the delay: a delay no match uses
            // is refused rather than allocated.
            if (settings.delay < 0 || settings.delay > kMaxInputDelay) return true;
            started_ = true;
            settings_ = settings;
            delay_ = settings_.delay;
            for (const auto& entry : sessions_) entry.second->getStream()->getWords().assign(static_cast<size_t>(delay_), 0);
            if (services) services->openFadeToGame(settings_);
            return true;
        }
        case NMessage::END:
            if (game) {
                game->setPaused(true);
                if (shell) shell->openFadeToTitle();
            } else {
                sessions_.clear();
                departed_.clear();
            }
            return true;
        case NMessage::PAUSE:
        case NMessage::RESUME: {
            const Bound b = frameBound(m.getFrame(), nullptr);
            if (b == Bound::Keep) return false;
            if (b == Bound::Apply && shell) {
                if (m.getType() == NMessage::PAUSE)
                    shell->openPausePanel();
                else
                    shell->restartPauseTimer();
            }
            return true;
        }
        case NMessage::STATE:
            if (services) services->startGameFromStream(m.getBlob());
            sendMessage(NMessage::makeNotice("state restored"));
            return true;
        case NMessage::JOIN: {
            const Bound b = frameBound(m.getFrame(), "NMessage::JOIN");
            if (b == Bound::Keep) return false;
            if (b == Bound::Apply)
                if (Session* s = findActiveSession(sid)) {
                    s->setJoinFrame(static_cast<int32_t>(m.getFrame()));
                    game->addPlayer(sid);
                }
            return true;
        }
        case NMessage::LEAVE: {
            const Bound b = frameBound(m.getFrame(), "NMessage::LEAVE");
            if (b == Bound::Keep) return false;
            if (b == Bound::Apply) {
                Session* s = nullptr;
                auto it = departed_.find(sid);
                if (it != departed_.end())
                    s = it->second.get();
                else
                    s = findActiveSession(sid);
                if (s) {
                    game->removePlayer(sid);
                    s->setLeaveFrame(static_cast<int32_t>(m.getFrame()));
                }
            }
            return true;
        }
        case NMessage::PING:
            if (Session* s = findActiveSession(sid)) s->setResponseTime(static_cast<int32_t>(m.getValue()));
            return true;
        case NMessage::INPUT:
            if (Session* s = findActiveSession(sid)) {
                s->getStream()->push(m.getInputWord());
                s->setFrameTime(static_cast<int32_t>(m.getFrameTime()));
            }
            return true;
        case NMessage::CHAT:
            if (!services) return true;
            if (sid == 0)
                services->addChatMessage(m.getText());
            else if (Session* s = findActiveSession(sid))
                services->addChatMessage(s->getName() + ": " + m.getText());
            return true;
        case NMessage::DELAY: {
            if (m.getValue() > static_cast<uint32_t>(kMaxInputDelay)) return true;
            const int32_t old = delay_;
            delay_ = static_cast<int32_t>(m.getValue());
            if (game)
                for (const auto& entry : sessions_) entry.second->getStream()->adjustDelay(delay_ - old);
            return true;
        }
        default:
            return true;
    }
}

}  // namespace zorvan
