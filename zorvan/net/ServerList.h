#pragma once
#include <string>

#include "zorvan/net/InputServer.h"

namespace zorvan {

// Adds or renews this server's entry in the server list with a comment
// that describes the match (already in query form).
class InputServer::Appender : public Thread {
public:
    explicit Appender(const std::string& comment) : comment_(comment) {}
    ~Appender() override { join(); }
    void run() override;
    const std::string& getComment() const { return comment_; }

private:
    std::string comment_;
};

// Deletes this server's entry when the server stops.
class InputServer::Remover : public Thread {
public:
    ~Remover() override { join(); }
    void run() override;
};

// Every byte other than an ASCII letter, digit, '-', '_', '.' or '~' as
// '%' and two hexadecimal digits.
std::string percentEncode(const std::string& text);
// "/zorvan/server/add&port=%d&name=%s&comment=%s", the name encoded.
std::string makeAddPath(int32_t port, const std::string& name, const std::string& comment);

// While hosting: a new Appender with the comment, unless the current one is
// still running (then the comment is dropped). Main thread only.
void registerServer(const std::string& comment);
// The current Appender, for waiting on it; null before the first.
std::shared_ptr<InputServer::Appender> getServerAppender();
// Releases (and joins) the current Appender.
void resetServerAppender();
// Releases the current Appender without waiting: one still at work is
// abandoned (Thread.h).
void releaseServerAppender();

}  // namespace zorvan
