/*
 * Holds the current input client, the table of client builders and the hosting query. The free
 * functions forward to the current client and fall back to 0, null, false or doing nothing without
 * one. Creating a client by name does not make it current; that takes setInputClient.
 */
#include "zorvan/core/IInputClient.h"

#include <map>

namespace zorvan {

const char* const kInputClientLocalName = "class zorvan::InputClientLocal";
const char* const kInputClientReplayName = "class zorvan::InputClientReplay";
const char* const kInputClientIPName = "class zorvan::InputClientIP";

namespace {
std::shared_ptr<IInputClient>& current() {
    static std::shared_ptr<IInputClient> client;
    return client;
}

// Built on first use, so a client class can register from a static initializer in another source
// file, whatever the initialization order.
std::map<std::string, InputClientBuilder>& builders() {
    static std::map<std::string, InputClientBuilder> map;
    return map;
}
}  // namespace

namespace {
HostingQuery hostingQuery = nullptr;
}

bool isInputServerRunning() { return hostingQuery && hostingQuery(); }

HostingQuery setHostingQuery(HostingQuery query) {
    HostingQuery before = hostingQuery;
    hostingQuery = query;
    return before;
}

std::shared_ptr<IInputClient> getInputClient() { return current(); }
void setInputClient(const std::shared_ptr<IInputClient>& client) { current() = client; }
void resetInputClient() { current().reset(); }

uint32_t getSessionCount() {
    // The local shared_ptr keeps the client alive until the call returns, even if the current
    // client is reset meanwhile.
    auto client = current();
    return client ? client->getSessionCount() : 0;
}

boost::intrusive_ptr<ISession> getSession(int32_t sid) {
    auto client = current();
    return client ? client->getSession(sid) : nullptr;
}

boost::intrusive_ptr<ISession> getSessionAt(uint32_t index) {
    auto client = current();
    return client ? client->getSessionAt(index) : nullptr;
}

int32_t getLocalSID() {
    auto client = current();
    return client ? client->getLocalSID() : 0;
}

void sendMessage(const NMessage& message) {
    auto client = current();
    if (client) client->sendMessage(message);
}

bool isReplay() {
    auto client = current();
    return client && client->isReplayClient();
}

void registerInputClientClass(const std::string& name, InputClientBuilder builder) {
    // Registering a name again replaces its earlier builder.
    builders()[name] = std::move(builder);
}

std::shared_ptr<IInputClient> createInputClient(const std::string& name) {
    auto it = builders().find(name);
    if (it == builders().end()) return nullptr;
    return it->second();
}

}  // namespace zorvan
