#pragma once
#include <functional>
#include <string>

namespace zorvan {
namespace rule {

// What the rules hand to the application shell. The shell installs the
// server registration while this machine hosts a match (none means "not
// hosting", so no comment is registered) and the chat log's line adder.
typedef std::function<void(const std::string&)> TextSink;
void setServerRegistration(TextSink sink);
bool isHosting();
// Nothing when no registration is installed.
void registerServer(const std::string& comment);

void setChatLog(TextSink sink);
// Nothing when no chat log is installed.
void addChatMessage(const std::string& line);

}  // namespace rule
}  // namespace zorvan
