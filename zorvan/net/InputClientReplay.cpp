#include "zorvan/net/InputClientReplay.h"

#include <vector>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/ShellServices.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

namespace {
const bool registered = (registerInputClientClass(kInputClientReplayName,
                                                  [] { return std::make_shared<InputClientReplay>(); }),
                         true);

// Smallest form-B session: empty name and word list, colour, four integers.
constexpr int64_t kMinReplaySessionBytes = 4 + 4 + 16 + 16;
}  // namespace

InputClientReplay::InputClientReplay() : length_(0) { (void)registered; }

InputClientReplay::InputClientReplay(ulk::bistream& in) : length_(0) {
    uint32_t count = 0;
    ulk::readInt32(in, count);
    checkRead(in, "InputClientReplay::InputClientReplay()");
    if (!ulk::checkCount(in, count, kMinReplaySessionBytes))
        throw Error("InputClientReplay::InputClientReplay() : bad session count");
    std::vector<boost::intrusive_ptr<Session>> list;
    for (uint32_t i = 0; i < count; ++i) list.push_back(new Session(in, Session::kReplay));
    for (const auto& s : list) {
        if (sessions_.count(s->getSID()) || pending_.count(s->getSID()))
            throw Error("InputClientReplay::InputClientReplay() : duplicate SID");
        if (s->getStartFrame() < 0) throw Error("InputClientReplay::InputClientReplay() : bad start frame");
        if (s->getStartFrame() == 0)
            addSession(s);
        else
            pending_[s->getSID()] = s;
    }
    if (!list.empty())
        length_ = static_cast<int32_t>(static_cast<int64_t>(list.front()->getStartFrame()) +
                                       list.front()->getStream()->getWordCount());
}

const std::string& InputClientReplay::getStreamName() const {
    static const std::string name(kInputClientReplayName);
    return name;
}

void InputClientReplay::writeSessions(ulk::bostream& out) const {
    BaseInputClient::writeSessions(out);
    writeSessionMap(out, pending_);
    ulk::writeInt32(out, length_);
}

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
        if (s.getLeaveFrame() == f) {
            game->removePlayer(s.getSID());
            it = sessions_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace zorvan
