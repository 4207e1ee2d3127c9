#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "zorvan/core/IInputClient.h"
#include "zorvan/net/Session.h"

namespace zorvan {

// The sessions of the participants in play, by SID, and what every client
// does with them alike.
class BaseInputClient : public IInputClient {
public:
    typedef std::map<int32_t, boost::intrusive_ptr<Session>> SessionMap;

    void start() override {}
    void run() override {}
    // uint32 count, then every active session in form A.
    void writeSessions(ulk::bostream& out) const override;
    // What writeSessions wrote; each session replaces the one with its SID.
    // All or nothing: a short or bad record raises zorvan::Error and leaves
    // the sessions as they were.
    void readSessions(ulk::bistream& in) override;
    // uint32 count, then every active session in form B.
    void writeReplay(ulk::bostream& out) const override;
    uint32_t getSessionCount() const override { return static_cast<uint32_t>(sessions_.size()); }
    boost::intrusive_ptr<ISession> getSessionAt(uint32_t index) const override;
    boost::intrusive_ptr<ISession> getSession(int32_t sid) const override { return findSession(sid); }
    int32_t getDelay() const override { return 0; }
    void flush() override {}
    void beginFrame() override {}
    void advance() override;
    boost::intrusive_ptr<ISession> findSession(int32_t sid) const override;

    // The session itself, for the clients that set its frames.
    Session* findActiveSession(int32_t sid) const;
    void addSession(const boost::intrusive_ptr<Session>& session) { sessions_[session->getSID()] = session; }
    const SessionMap& getSessions() const { return sessions_; }

protected:
    SessionMap sessions_;
};

// Writes count and each session of a map in form A.
void writeSessionMap(ulk::bostream& out, const BaseInputClient::SessionMap& sessions);
// Reads count and that many form-A sessions, bounded by the bytes that remain.
std::vector<boost::intrusive_ptr<Session>> readSessionList(ulk::bistream& in);

}  // namespace zorvan
