/*
 * Plays back recorded sessions. The constructor reads and checks them all, then splits them: those
 * starting at frame 0 are active at once, the others wait in pending_. beginFrame moves them on by
 * exact frame match, so it has to run at every frame of the game; an entry, join or leave whose
 * frame is skipped does not happen later. writeSessions and readSessions carry both groups and the
 * length through a snapshot.
 */
#include "zorvan/net/InputClientReplay.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/ShellServices.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/net/InputServer.h"

namespace zorvan {

namespace {
const bool registered = (registerInputClientClass(kInputClientReplayName,
                                                  [] { return std::make_shared<InputClientReplay>(); }),
                         true);

// Smallest form-B session: empty name and word list, colour, four integers.
constexpr int64_t kMinReplaySessionBytes = 4 + 4 + 16 + 16;

// Ties the two limits together at compile time: changing only one of them stops the build.
static_assert(InputClientReplay::kMaxPresent == InputServer::kMaxClients, "a replay holds what a match can");

// A recorded match had at most kMaxPresent participants at any frame: each
// from its start frame to its leave frame (the end when it never left), and
// none has words past the recording's frames by more than the slack.
void checkPresence(const std::vector<boost::intrusive_ptr<Session>>& list, int32_t length) {
    std::vector<std::pair<int64_t, int>> changes;  // frame, +1 enters or -1 leaves
    for (const auto& s : list) {
        const int64_t start = s->getStartFrame();
        // With a length of 1000, a session starting at 400 may have 600 words plus the slack.
        if (start + s->getStream()->getWordCount() > int64_t{length} + InputClientReplay::kWordSlack)
            throw Error("InputClientReplay::InputClientReplay() : words past the recording");
        const int64_t leave = s->getLeaveFrame();
        // A negative leave frame means the session never left. One that left at or before its
        // start was present at no frame, so it counts for nothing.
        if (leave >= 0 && leave <= start) continue;
        changes.emplace_back(start, 1);
        if (leave >= 0) changes.emplace_back(leave, -1);
    }
    // Leaving at a frame comes before entering at it.
    std::sort(changes.begin(), changes.end());
    // At equal frames -1 sorts before +1: with eight present, a leave and an entry both at frame
    // 500 count 7, then 8. The other order would reach 9 and refuse a valid recording.
    int present = 0;
    for (const auto& c : changes) {
        present += c.second;
        if (present > static_cast<int>(InputClientReplay::kMaxPresent))
            throw Error("InputClientReplay::InputClientReplay() : too many participants at once");
    }
}
}  // namespace

InputClientReplay::InputClientReplay() : length_(0) { (void)registered; }

InputClientReplay::InputClientReplay(ulk::bistream& in) : length_(0) {
    uint32_t count = 0;
    ulk::readInt32(in, count);
    checkRead(in, "InputClientReplay::InputClientReplay()");
    // The count is judged before any session is built from it.
    if (count > kMaxSessions || !ulk::checkCount(in, count, kMinReplaySessionBytes))
        throw Error("InputClientReplay::InputClientReplay() : bad session count");
    std::vector<boost::intrusive_ptr<Session>> list;
    for (uint32_t i = 0; i < count; ++i) {
        list.push_back(new Session(in, Session::kReplay));
        // Each one before the next is read: a file that says more stops here.
        const Session& s = *list.back();
        // Widened before adding, so a start frame near the int32_t limit cannot overflow and slip
        // under the bound.
        const int64_t end = int64_t{s.getStartFrame()} + s.getStream()->getWordCount();
        if (s.getStartFrame() < 0 || end > kMaxFrames + kWordSlack)
            throw Error("InputClientReplay::InputClientReplay() : bad start frame or word count");
    }
    // The first session in the file sets the length: start 0 with 3600 words gives 3600. The cast
    // fits because the loop has bounded the sum, and checkPresence needs the result. An empty list
    // keeps length 0.
    if (!list.empty())
        length_ = static_cast<int32_t>(int64_t{list.front()->getStartFrame()} +
                                       list.front()->getStream()->getWordCount());
    checkPresence(list, length_);
    for (const auto& s : list) {
        // A SID may already be in either map, and storing it again in pending_ would silently
        // replace the earlier session.
        if (sessions_.count(s->getSID()) || pending_.count(s->getSID()))
            throw Error("InputClientReplay::InputClientReplay() : duplicate SID");
        if (s->getStartFrame() == 0)
            addSession(s);
        else
            pending_[s->getSID()] = s;
    }
}

const std::string& InputClientReplay::getStreamName() const {
    static const std::string name(kInputClientReplayName);
    return name;
}

// The order of the three parts must match readSessions.
void InputClientReplay::writeSessions(ulk::bostream& out) const {
    BaseInputClient::writeSessions(out);
    writeSessionMap(out, pending_);
    ulk::writeInt32(out, length_);
}

// Everything is read into locals first, so an error raised while reading leaves the client
// unchanged. Sessions are then added to the maps without clearing them.
void InputClientReplay::readSessions(ulk::bistream& in) {
    const auto active = readSessionList(in);
    const auto pending = readSessionList(in);
    int32_t length = 0;
    ulk::readInt32(in, length);
    checkRead(in, "InputClientReplay::readSessions()");
    for (const auto& s : active) addSession(s);
    for (const auto& s : pending) pending_[s->getSID()] = s;
    length_ = length;
}

void InputClientReplay::sendMessage(const NMessage& message) {
    IShellServices* shell = getShellServices();
    if (!shell) return;
    switch (message.getType()) {
        case NMessage::END:
            shell->openFadeToTitle();
            break;
        case NMessage::PAUSE:
            shell->openPausePanel();
            break;
        case NMessage::RESUME:
            shell->restartPauseTimer();
            break;
        default:
            break;
    }
}

void InputClientReplay::beginFrame() {
    IGame* game = getCurrentGame();
    if (!game) return;
    const int32_t f = game->getFrame();
    // Runs before the loop over sessions_, so a session that starts and joins at the same frame,
    // say 300, becomes active and gets its player in one call.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second->getStartFrame() == f) {
            addSession(it->second);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        Session& s = *it->second;
        if (s.getJoinFrame() == f) game->addPlayer(s.getSID());
        // Tested after the join, so a player joining and leaving at one frame is added, then
        // removed. The SID is read before the erase, which may release the session that s refers
        // to.
        if (s.getLeaveFrame() == f) {
            game->removePlayer(s.getSID());
            it = sessions_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace zorvan
