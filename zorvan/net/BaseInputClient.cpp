#include "zorvan/net/BaseInputClient.h"

#include <iterator>

#include "ulk/streamio.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

namespace {
// Smallest form-A session: empty word list and name.
constexpr int64_t kMinSessionBytes = 4 + 4 + 4 + 4 + 4 + 4 + 32 + 24;
}  // namespace

void writeSessionMap(ulk::bostream& out, const BaseInputClient::SessionMap& sessions) {
    ulk::writeInt32(out, static_cast<uint32_t>(sessions.size()));
    for (const auto& entry : sessions) entry.second->serialize(out);
}

std::vector<boost::intrusive_ptr<Session>> readSessionList(ulk::bistream& in) {
    uint32_t count = 0;
    ulk::readInt32(in, count);
    checkRead(in, "readSessions()");
    if (!ulk::checkCount(in, count, kMinSessionBytes)) checkRead(in, "readSessions()");
    std::vector<boost::intrusive_ptr<Session>> list;
    list.reserve(count);
    for (uint32_t i = 0; i < count; ++i) list.push_back(new Session(in));
    return list;
}

void BaseInputClient::writeSessions(ulk::bostream& out) const { writeSessionMap(out, sessions_); }

void BaseInputClient::readSessions(ulk::bistream& in) {
    for (const auto& session : readSessionList(in)) addSession(session);
}

void BaseInputClient::writeReplay(ulk::bostream& out) const {
    ulk::writeInt32(out, static_cast<uint32_t>(sessions_.size()));
    for (const auto& entry : sessions_) entry.second->writeReplay(out);
}

boost::intrusive_ptr<ISession> BaseInputClient::getSessionAt(uint32_t index) const {
    if (index >= sessions_.size()) return nullptr;
    return std::next(sessions_.begin(), index)->second;
}

void BaseInputClient::advance() {
    for (const auto& entry : sessions_) entry.second->getStream()->update();
}

boost::intrusive_ptr<ISession> BaseInputClient::findSession(int32_t sid) const { return findActiveSession(sid); }

Session* BaseInputClient::findActiveSession(int32_t sid) const {
    auto it = sessions_.find(sid);
    return it == sessions_.end() ? nullptr : it->second.get();
}

}  // namespace zorvan
