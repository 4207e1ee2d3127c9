/*
 * Plays the networked input side of a match. connect() opens the connection and shakes hands,
 * start() applies the messages the handshake left and launches the thread, and run() then trades
 * batches with the server until it is stopped, reads an END or fails. That thread puts what it
 * reads into received_ under receiveLock_ and takes what it sends from outgoing_ under sendLock_.
 * On the game's side, beginFrame() calls flush(), which hands the queue to handleMessage() in
 * order and keeps what is bound to a later frame. Joins, leaves and input words thus take effect
 * at the same frame on every machine, and beginFrame() holds the match back while a session's next
 * word is missing.
 */
#include "zorvan/net/InputClientIP.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iterator>
#include <thread>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/Object.h"
#include "zorvan/core/ShellServices.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/net/Connection.h"
#include "zorvan/net/InputServer.h"
#include "zorvan/net/NetServices.h"
#include "zorvan/net/ServerList.h"

namespace zorvan {

namespace {

// The comma operator turns the registration into a plain true, so the factory is registered as
// part of initialising this constant.
const bool registered =
    (registerInputClientClass(kInputClientIPName, [] { return std::make_shared<InputClientIP>(); }), true);

// NoGame means there is no match to compare with, Keep that the frame is still ahead and the
// message must wait, Apply that its time has come.
enum class Bound { NoGame, Keep, Apply };

// Where a message bound to a frame stands against the current match.
Bound frameBound(uint32_t frame, const char* error) {
    // At frame 100, a message for frame 101 gives Keep and one for 100 gives Apply. One for 99
    // throws when an error text is given and gives Apply when it is null. Both sides are compared
    // as 64-bit values, so a frame above 2147483647 counts as far ahead instead of turning
    // negative.
    IGame* game = getCurrentGame();
    if (!game) return Bound::NoGame;
    const int64_t now = game->getFrame();
    if (now < static_cast<int64_t>(frame)) return Bound::Keep;
    if (now > static_cast<int64_t>(frame) && error) throw Error(error);
    return Bound::Apply;
}

// Throws on the first REJECT in the list, with the server's text. connect() calls it between its
// two rounds, so a refused client does not go on to the second.
void rejected(const MessageList& messages) {
    for (const NMessage& m : messages)
        if (m.getType() == NMessage::REJECT) throw NetworkError("rejected: " + m.getText());
}

// A count of 3 gives "3players", without a space.
std::string playersComment(size_t count) { return std::to_string(count) + "players"; }

using Clock = std::chrono::steady_clock;

// The steady clock never jumps when the system time is set, so differences between two readings
// can serve as timeouts. A single reading means nothing by itself.
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

}  // namespace

// The hosting program can run this same client class, so the class alone does not settle it: a
// host answers false.
bool isNetworkClient() {
    return !isHosting() && std::dynamic_pointer_cast<InputClientIP>(getInputClient()) != nullptr;
}

InputClientIP::InputClientIP()
    : abandoned_(false), stop_(false), localSID_(0), delay_(kInitialDelay), stateRequested_(false), pressure_(0), calm_(0),
      started_(false) {
    (void)registered;
    // Seconds cut to 32 bits, so two clients created within the same second begin with the same
    // seed.
    settings_.seed = static_cast<int32_t>(std::time(nullptr));
}

// The order matters: the flag is set before the wake so that the woken thread sees it, and
// shutdown() breaks a read or write it may be blocked in. The descriptor is closed after join(),
// when the thread can no longer use it.
InputClientIP::~InputClientIP() {
    stop_ = true;
    wake_.signal();
    if (connection_) connection_->shutdown();
    join();
    if (connection_) connection_->close();
}

const std::string& InputClientIP::getStreamName() const {
    static const std::string name(kInputClientIPName);
    return name;
}

// Runs on the caller's thread and blocks: one round sends the ENTRY and reads the answer, a second
// sends an empty batch and reads again. Failure or refusal throws NetworkError. The messages stay
// in handshake_ until start() applies them.
void InputClientIP::connect(const std::string& address, const std::string& port) {
    std::string why;
    std::shared_ptr<Connection> connection = Connection::open(address, port, Connection::kConnectTimeoutMs, &abandoned_, &why);
    if (!connection) throw NetworkError("connection failed: " + why);
    {
        // abandon() sets its flag before it takes this lock. If it gets the lock first, the check
        // below sees the flag; if it comes later, it finds the connection stored. Either way one
        // of the two shuts the connection down.
        std::lock_guard<std::mutex> guard(connectionLock_);
        connection_ = connection;
    }
    // Abandoned meanwhile: the handshake's reads fail at once.
    if (abandoned_.load()) connection_->shutdown();
    connection_->setReadTimeout(kHandshakeTimeoutMs);
    NMessage entry;
    {
        // The lock covers just the reading of name and colour and is released before anything is
        // sent, so a slow server cannot hold it up. Without a shell the entry has an empty name.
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
        // The sender field of an ACCEPT carries the SID given to this client.
        if (m.getType() == NMessage::ACCEPT) localSID_ = static_cast<int32_t>(m.getSender());
        if (m.getType() == NMessage::REJECT) throw NetworkError("rejected: " + m.getText());
    }
    // Reads wait without limit from here until run() sets the timeouts of its own loop.
    connection_->setReadTimeout(-1);
}

// Meant for another thread while connect() is blocked: the flag cancels the opening of the
// connection, and the shutdown fails a handshake read already under way.
void InputClientIP::abandon() {
    abandoned_ = true;
    std::lock_guard<std::mutex> guard(connectionLock_);
    if (connection_) connection_->shutdown();
}

// The handshake is applied before the thread exists, so nothing can be queued or handled in
// between, and the session list is filled before the first received batch.
void InputClientIP::start() {
    MessageList handshake;
    handshake.swap(handshake_);
    for (const NMessage& m : handshake) handleMessage(m);
    if (connection_) Thread::start();
}

void InputClientIP::run() {
    // Both directions at once: a batch goes out as soon as something waits
    // to be sent (or as a heartbeat), and whatever the server sends is read
    // when it comes; the thread sleeps on the socket and its wake event.
    try {
        connection_->setReadTimeout(kSilentTimeoutMs);
        connection_->setWriteTimeout(kSilentTimeoutMs);
        int64_t lastRead = nowMs();
        // As long as the clock reads more than one heartbeat, zero makes the first batch due at
        // once.
        int64_t lastSent = 0;
        while (!stop_.load()) {
            const int64_t now = nowMs();
            // Sleeps until the nearer of two deadlines: with 30 ms left to the heartbeat and 4000
            // ms to the silence limit it waits 30. An overdue deadline would give a negative
            // number, which is raised to 0.
            const int64_t wait = std::max<int64_t>(0, std::min(lastSent + kHeartbeatMs - now, lastRead + kSilentTimeoutMs - now));
            const bool readable = connection_->waitReadable(wake_.getFd(), static_cast<int32_t>(wait));
            // Cleared before stop_ is read and outgoing_ is taken. Both are set before their
            // signal, so whatever this clear swallows is still seen below, and a later signal ends
            // the next wait. Clearing after the swap could lose the wake for a message added in
            // between.
            wake_.clear();
            if (stop_.load()) break;
            if (readable) {
                receiveMessages(*connection_, scratch_);
                lastRead = nowMs();
                // An END ends the loop after this round: the messages are still queued for the
                // game and one last batch may still go out.
                for (const NMessage& m : scratch_)
                    if (m.getType() == NMessage::END) stop_ = true;
                queueReceived(scratch_);
                scratch_.clear();
            } else if (nowMs() - lastRead >= kSilentTimeoutMs) {
                throw NetworkError("connection timed out");
            }
            MessageList batch;
            {
                // Held for the swap and the split but not while sending, so sendMessage() never
                // waits for the network.
                std::lock_guard<std::mutex> guard(sendLock_);
                batch.swap(outgoing_);
                // No batch larger than the server reads: the rest waits a round.
                if (batch.size() > kMaxBatchMessages) {
                    // With a limit of 100 and 250 messages waiting, 100 go now and 150 go back.
                    // The lock has been held since the swap, so outgoing_ is still empty and later
                    // messages line up behind the rest. The signal makes the next wait return at
                    // once.
                    outgoing_.assign(batch.begin() + kMaxBatchMessages, batch.end());
                    batch.resize(kMaxBatchMessages);
                    wake_.signal();
                }
            }
            // An empty batch is sent too when the heartbeat is due.
            if (!batch.empty() || nowMs() - lastSent >= kHeartbeatMs) {
                sendMessages(batch, *connection_);
                lastSent = nowMs();
            }
        }
    } catch (const std::exception&) {
        // A lost connection is passed on as if the server had sent an END, so the game leaves
        // through the same path in handleMessage().
        std::lock_guard<std::recursive_mutex> guard(receiveLock_);
        received_.push_back(NMessage::makeChat("# connection closed"));
        received_.push_back(NMessage::makeEnd());
    }
    connection_->close();
}

// The fields must keep the order in which readSessions() takes them. The lock has to be recursive
// because a snapshot is taken inside flush(), which already holds it.
void InputClientIP::writeSessions(ulk::bostream& out) const {
    // Pending sessions go with the active ones: their start frame, still
    // ahead of the snapshot's frame, tells the reader which they are.
    SessionMap entered = pending_;
    for (const auto& entry : sessions_) entered[entry.first] = entry.second;
    writeSessionMap(out, entered);
    writeSessionMap(out, departed_);
    ulk::writeInt32(out, delay_);
    std::lock_guard<std::recursive_mutex> guard(receiveLock_);
    ulk::writeInt32(out, static_cast<uint32_t>(received_.size()));
    for (const NMessage& m : received_) writeMessage(out, m);
    // The object id and group counters: a joiner takes them over once the
    // whole match is read, so that both hand out the same ids from then on
    // (the ids read only tell the largest live one).
    ulk::writeInt32(out, getObjectIdCounter());
    ulk::writeInt32(out, getGroupCounter());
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
    // The count is checked before the loop, so a damaged record cannot ask for billions of
    // messages.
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
        // A malformed message is reported as the same Error type as the other faults of a
        // snapshot.
        throw Error(std::string("InputClientIP::readSessions() : ") + e.what());
    }
    uint32_t idCounter = 0, groupCounter = 0;
    ulk::readInt32(in, idCounter);
    ulk::readInt32(in, groupCounter);
    checkRead(in, "InputClientIP::readSessions()");
    // Sessions whose start frame is still ahead are added as active here too; settlePending()
    // sorts them out once the match and its frame are known.
    for (const auto& s : active) addSession(s);
    for (const auto& s : departed) departed_[s->getSID()] = s;
    delay_ = delay;
    // Only stored for now: the STATE message sets the counters after the whole match has been
    // read.
    restoredCounters_ = {idCounter, groupCounter};
    // A LEAVE still waiting in the queue must mark its session here as well, or anyStarving()
    // would wait for words the leaver no longer sends.
    for (const NMessage& m : messages)
        if (m.getType() == NMessage::LEAVE) leaving_.insert(static_cast<int32_t>(m.getSender()));
    std::lock_guard<std::recursive_mutex> guard(receiveLock_);
    received_.insert(received_.end(), messages.begin(), messages.end());
}

// A SID found in more than one map is written once: an active session replaces a departed one, and
// a pending one replaces both.
void InputClientIP::writeReplay(ulk::bostream& out) const {
    SessionMap all = departed_;
    for (const auto& entry : sessions_) all[entry.first] = entry.second;
    for (const auto& entry : pending_) all[entry.first] = entry.second;
    ulk::writeInt32(out, static_cast<uint32_t>(all.size()));
    for (const auto& entry : all) entry.second->writeReplay(out);
}

// Departed sessions are looked up last, so a participant who has left can still be found by SID.
// Null when nobody had it.
boost::intrusive_ptr<ISession> InputClientIP::getSession(int32_t sid) const {
    if (auto s = findSession(sid)) return s;
    auto it = departed_.find(sid);
    return it == departed_.end() ? nullptr : it->second;
}

// Called by the network thread, which waits here while a flush() is running.
void InputClientIP::queueReceived(const MessageList& messages) {
    std::lock_guard<std::recursive_mutex> guard(receiveLock_);
    received_.insert(received_.end(), messages.begin(), messages.end());
}

uint64_t InputClientIP::getBytesSent() const { return connection_ ? connection_->getBytesSent() : 0; }
uint64_t InputClientIP::getBytesReceived() const { return connection_ ? connection_->getBytesReceived() : 0; }

MessageList InputClientIP::getOutgoing() const {
    std::lock_guard<std::mutex> guard(sendLock_);
    return outgoing_;
}

size_t InputClientIP::getReceivedCount() const {
    std::lock_guard<std::recursive_mutex> guard(receiveLock_);
    return received_.size();
}

// Input words are dropped until the local session is active, since the match has no stream for
// them yet. The wake comes after the lock is released, so the network thread does not wake just to
// wait for it.
void InputClientIP::sendMessage(const NMessage& message) {
    if (message.getType() == NMessage::INPUT && !findActiveSession(localSID_)) return;
    {
        std::lock_guard<std::mutex> guard(sendLock_);
        outgoing_.push_back(message);
    }
    wake_.signal();
}

Session* InputClientIP::findPendingSession(int32_t sid) const {
    auto it = pending_.find(sid);
    return it == pending_.end() ? nullptr : it->second.get();
}

// Moves sessions both ways by start frame: at frame 500, an active session starting at 520 becomes
// pending, and a pending one starting at 500 becomes active. The first direction is needed after a
// snapshot, which lists both kinds together. Without a match nothing moves.
void InputClientIP::settlePending() {
    IGame* game = getCurrentGame();
    if (!game) return;
    const int32_t frame = game->getFrame();
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (it->second->getStartFrame() > frame) {
            pending_[it->first] = it->second;
            it = sessions_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second->getStartFrame() <= frame) {
            sessions_[it->first] = it->second;
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

// The caller must hold receiveLock_, because received_ is exchanged here without locking. It is
// put back after success and also when serialize() throws, so a failed snapshot costs no waiting
// message.
void InputClientIP::sendState(const MessageList& queue) {
    IGame* game = getCurrentGame();
    if (!game) return;
    MessageList saved;
    saved.swap(received_);
    received_ = queue;
    Serializer snapshot;
    try {
        game->serialize(snapshot);
    } catch (...) {
        received_.swap(saved);
        throw;
    }
    received_.swap(saved);
    sendMessage(NMessage::makeState(snapshot, static_cast<uint32_t>(game->getFrame())));
}

// Holds receiveLock_ from start to end, so the network thread cannot add messages halfway.
// Sessions are settled before the messages, so that these find the right ones active, and again
// afterwards for the entries they brought.
void InputClientIP::flush() {
    std::lock_guard<std::recursive_mutex> guard(receiveLock_);
    IGame* game = getCurrentGame();
    if (auto server = getInputServer()) server->setHostState(game != nullptr, game ? game->getFrame() : 0, localSID_);
    settlePending();

    if (stateRequested_) {
        stateRequested_ = false;
        sendState(received_);
    }
    MessageList queue;
    // From here on received_ holds only what restoring a snapshot adds during the loop, since the
    // lock keeps the network thread out.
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
        // A waiting message does not hold up those behind it: at frame 100, a LEAVE for frame 120
        // stays queued while the CHAT after it is applied now.
        if (!done) kept.push_back(queue[i]);
        if (stateRequested_) {
            // The snapshot is taken at the QUERY: everything relayed before
            // it is applied or queued in it, and what follows reaches the
            // joiner on its own connection, so nothing is applied twice.
            stateRequested_ = false;
            sendState(kept);
        }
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
    settlePending();
}

// True when an active session has no word for the next step: 12 words with the cursor at 12 is
// starving, with the cursor at 11 one word is left. Pending sessions are not asked.
bool InputClientIP::anyStarving() const {
    for (const auto& entry : sessions_) {
        // A leaver sends no more words: its stream keeps its last one.
        if (leaving_.count(entry.first)) continue;
        const InputStream& stream = *entry.second->getStream();
        if (stream.getCursor() >= stream.getWordCount()) return true;
    }
    return false;
}

// Tunes the input delay on the host, once per beginFrame(). pressure_ grows while words are
// missing and calm_ while they are not, and crossing a threshold asks for one step up or down.
// delay_ itself changes when the DELAY message is handled, so that every machine changes at the
// same point of the message order.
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
        // With a delay of 4, a response time of 20 or more counts as slow and adds 15, so seven
        // such rounds reach 100 from zero. Other missing words add 5, which takes twenty rounds.
        // An unsteady frame time lowers the pressure instead, unless the response is slow.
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
        // The 201st calm round lowers the delay, but never below 1, the least the DELAY message
        // accepts. Pressure restarts at 90, so two starving rounds of 5 are enough to take the
        // step back.
        if (calm_ > 200 && delay_ > 1) {
            calm_ = 0;
            pressure_ = 90;
            sendMessage(NMessage::makeDelay(static_cast<uint32_t>(delay_ - 1)));
        }
    }
}

// Flushing comes first so that the delay is judged with the newest words in place. The wait must
// flush as well, because words reach the streams only through it. It ends when the words arrive,
// the match is gone or the network thread has ended and can bring no more.
void InputClientIP::beginFrame() {
    flush();
    controlDelay();
    while (getCurrentGame() && anyStarving() && isRunning()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        flush();
    }
}

// Returns true when the message is finished with, and false when it must stay queued for a later
// frame, which PAUSE, RESUME, JOIN and LEAVE can ask for.
bool InputClientIP::handleMessage(const NMessage& m) {
    INetServices* services = getNetServices();
    IShellServices* shell = getShellServices();
    IGame* game = getCurrentGame();
    const int32_t sid = static_cast<int32_t>(m.getSender());
    switch (m.getType()) {
        case NMessage::QUERY:
            // Just raises the flag; flush() takes the snapshot right after this message, before it
            // handles the next.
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
                // Taken in the message order (only a passed frame is an
                // error): its padding follows the delay of that point, and
                // the words and delay changes that follow reach its stream
                // on every machine alike, however far each machine is.
                frameBound(m.getEntryFrame(), "NMessage::ENTRY");
            } else if (started_ && isHosting()) {
                // A lobby newcomer after the start: it needs the START too.
                settings_.delay = delay_;
                // Clients that have already started ignore this repeated START. settings_ takes
                // the current delay first, as DELAY messages may have changed it since.
                sendMessage(NMessage::makeStart(settings_));
            }
            // A repeated ENTRY must not replace the session, whose stream may already hold words.
            if (findSession(sid) || findPendingSession(sid)) return true;
            boost::intrusive_ptr<Session> session = new Session(sid, new InputStream(), m.getName(), m.getColor());
            if (services) services->addChatMessage("# " + m.getName() + " join");
            if (game) {
                session->setStartFrame(static_cast<int32_t>(m.getEntryFrame()));
                // Entering as a session and getting a player are separate steps: the join frame
                // stays -1 until a JOIN sets it.
                session->setJoinFrame(-1);
                // A delay of 3 gives three zero words, which cover the first frames until the
                // newcomer's own words follow.
                for (int32_t i = 0; i < delay_; ++i) session->getStream()->push(0);
                if (session->getStartFrame() > game->getFrame())
                    pending_[sid] = session;
                else
                    addSession(session);
            } else {
                addSession(session);
                if (services) services->playSound("charge1.wav", 6);
                // Provisional padding: START assigns it anew with the delay it carries.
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
            if (game && !findSession(sid)) {
                if (Session* p = findPendingSession(sid)) {
                    if (services) services->addChatMessage("# " + p->getName() + " disconnected");
                    // With its LEAVE known, the LEAVE frame decides on every
                    // machine; without, it never enters.
                    if (!leaving_.count(sid)) pending_.erase(sid);
                }
                return true;
            }
            auto it = sessions_.find(sid);
            if (it == sessions_.end()) return true;
            if (services) services->addChatMessage("# " + it->second->getName() + " disconnected");
            // During a match the LEAVE frame takes the session out, so that
            // its stream stops at one frame on every machine.
            if (game && leaving_.count(sid)) return true;
            // This reference keeps the session alive past the erase. In a match it moves to
            // departed_, where a LEAVE that comes later still finds it.
            auto session = it->second;
            sessions_.erase(it);
            if (game)
                departed_[sid] = session;
            else if (isHosting())
                registerServer(playersComment(sessions_.size()));
            return true;
        }
        case NMessage::START: {
            // Once only, and never into a running match.
            if (started_ || game) return true;
            // Filled in as a copy, so a refused START leaves settings_ untouched.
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
            // A running match is paused and its sessions stay for the fade to the title; without a
            // match all session lists are emptied.
            if (game) {
                game->setPaused(true);
                if (shell) shell->openFadeToTitle();
            } else {
                sessions_.clear();
                departed_.clear();
                pending_.clear();
                leaving_.clear();
            }
            return true;
        case NMessage::PAUSE:
        case NMessage::RESUME: {
            // No error text is given, so a PAUSE or RESUME whose frame has passed is still applied
            // instead of throwing as a late JOIN or LEAVE does.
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
            // A joiner comes into a started match: a START changes nothing.
            if (IGame* restored = getCurrentGame()) {
                started_ = true;
                // Never below an id in play: those must stay unique.
                uint32_t counter = restoredCounters_.first;
                // With a stored counter of 50 and a live object 73, the counter becomes 73.
                for (const GameObject* o : restored->getObjects()) counter = std::max(counter, o->getId());
                setObjectIdCounter(counter);
                setGroupCounter(restoredCounters_.second);
            }
            settlePending();
            sendMessage(NMessage::makeNotice("state restored"));
            return true;
        case NMessage::JOIN: {
            // Apply comes only with a match present, so game needs no null check below. A passed
            // frame throws, because adding the player later than the other machines would make the
            // matches differ.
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
            if (b == Bound::Keep) {
                // While the LEAVE waits, this mark stops anyStarving() from waiting for the
                // session and makes a DISCONNECT leave it in place.
                leaving_.insert(sid);
                return false;
            }
            leaving_.erase(sid);
            if (b == Bound::Apply) {
                // A DISCONNECT handled before its LEAVE was known has already moved the session to
                // departed_, so only the player and the leave frame remain to be dealt with.
                auto it = departed_.find(sid);
                if (it != departed_.end()) {
                    game->removePlayer(sid);
                    it->second->setLeaveFrame(static_cast<int32_t>(m.getFrame()));
                } else if (Session* s = findActiveSession(sid)) {
                    // findActiveSession() gives a plain pointer; this reference keeps the session
                    // alive while it is erased from one map and stored in the other.
                    boost::intrusive_ptr<Session> session(s);
                    game->removePlayer(sid);
                    session->setLeaveFrame(static_cast<int32_t>(m.getFrame()));
                    // Its stream stops here, on every machine at this frame.
                    sessions_.erase(sid);
                    departed_[sid] = session;
                } else {
                    // Gone before its entry frame: it never enters.
                    pending_.erase(sid);
                }
            }
            return true;
        }
        case NMessage::PING:
            if (Session* s = findActiveSession(sid)) s->setResponseTime(static_cast<int32_t>(m.getValue()));
            return true;
        case NMessage::INPUT:
            // Words for a session whose entry frame is still ahead are kept
            // in its stream too: a machine behind the sender gets them all.
            if (Session* s = findActiveSession(sid) ? findActiveSession(sid) : findPendingSession(sid)) {
                s->getStream()->push(m.getInputWord());
                s->setFrameTime(static_cast<int32_t>(m.getFrameTime()));
            }
            return true;
        case NMessage::CHAT:
            if (!services) return true;
            // Sender 0 stands for no participant, so the text is shown without a name. Chat from
            // an unknown SID is dropped.
            if (sid == 0)
                services->addChatMessage(m.getText());
            else if (Session* s = findActiveSession(sid))
                services->addChatMessage(s->getName() + ": " + m.getText());
            return true;
        case NMessage::DELAY: {
            // A delay of 0 would have every machine wait for words not yet made.
            if (m.getValue() < 1 || m.getValue() > static_cast<uint32_t>(kMaxInputDelay)) return true;
            const int32_t old = delay_;
            delay_ = static_cast<int32_t>(m.getValue());
            if (game) {
                // Going from 3 to 5 passes 2, going back passes -2. Pending streams were padded
                // with the old delay at their ENTRY, so they must change too.
                for (const auto& entry : sessions_) entry.second->getStream()->adjustDelay(delay_ - old);
                for (const auto& entry : pending_) entry.second->getStream()->adjustDelay(delay_ - old);
            }
            return true;
        }
        // Unknown types count as done, or they would stay in the queue for ever.
        default:
            return true;
    }
}

}  // namespace zorvan
