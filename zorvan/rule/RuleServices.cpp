/*
 * Holds two replaceable callbacks, one for server registration and one for chat, and forwards text
 * to whichever is installed.
 */
#include "zorvan/rule/RuleServices.h"

namespace zorvan {
namespace rule {

namespace {
// A function-local static is built on first use, whatever the order of static initialisation.
TextSink& registration() {
    static TextSink sink;
    return sink;
}
TextSink& chatLog() {
    static TextSink sink;
    return sink;
}
}  // namespace

void setServerRegistration(TextSink sink) { registration() = std::move(sink); }
bool isHosting() { return static_cast<bool>(registration()); }
void registerServer(const std::string& comment) {
    if (registration()) registration()(comment);
}

void setChatLog(TextSink sink) { chatLog() = std::move(sink); }
void addChatMessage(const std::string& line) {
    if (chatLog()) chatLog()(line);
}

}  // namespace rule
}  // namespace zorvan
