/*
 * Announces this server to the server list over HTTP and takes it off again. Appender and Remover
 * do the requests on their own threads, so the main thread does not wait for the network. They
 * read the settings under the config mutex, while the current Appender pointer has no lock and
 * stays with the main thread.
 */
#include "zorvan/net/ServerList.h"

#include <cstdio>

#include "ulk/HTTPRequest.h"
#include "ulk/IOService.h"
#include "zorvan/core/ShellServices.h"
#include "zorvan/net/NetServices.h"

namespace zorvan {

namespace {

// Returned by reference, so callers replace or clear the one shared pointer itself.
std::shared_ptr<InputServer::Appender>& currentAppender() {
    static std::shared_ptr<InputServer::Appender> appender;
    return appender;
}

std::string serverListHost() {
    // Read on the request's own thread.
    std::lock_guard<std::mutex> guard(getConfigMutex());
    INetServices* services = getNetServices();
    return services ? services->getServerListHost() : std::string();
}

void sendRequest(const std::string& path) {
    const std::string host = serverListHost();
    // No host set: the server list is not used.
    if (host.empty()) return;
    ulk::HTTPRequest request(ulk::getIOService());
    request.get(host, path);
}

}  // namespace

std::string percentEncode(const std::string& text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps bytes above 127 from becoming negative indexes into hex. A space
    // (0x20) becomes "%20".
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string makeAddPath(int32_t port, const std::string& name, const std::string& comment) {
    return "/zorvan/server/add&port=" + std::to_string(port) + "&name=" + percentEncode(name) +
           "&comment=" + comment;
}

void InputServer::Appender::run() {
    std::string path;
    {
        // The lock must end before sendRequest, which takes the same mutex again in
        // serverListHost. A std::mutex is not recursive, so holding it across the call would
        // deadlock.
        std::lock_guard<std::mutex> guard(getConfigMutex());
        IShellServices* shell = getShellServices();
        path = makeAddPath(getConfiguredPort(), shell ? shell->getScoreName() : std::string(), comment_);
    }
    sendRequest(path);
}

void InputServer::Remover::run() { sendRequest("/zorvan/server/del"); }

void registerServer(const std::string& comment) {
    if (!isHosting()) return;
    auto& appender = currentAppender();
    if (appender && appender->isRunning()) return;
    // The previous Appender has finished by now, so the join in its destructor, if this was the
    // last reference, does not hold up the main thread.
    appender = std::make_shared<InputServer::Appender>(comment);
    appender->start();
}

std::shared_ptr<InputServer::Appender> getServerAppender() { return currentAppender(); }

void resetServerAppender() { currentAppender().reset(); }

void releaseServerAppender() { abandonThread(std::move(currentAppender())); currentAppender().reset(); }

}  // namespace zorvan
