/*
 * Feeds a local game without queue or thread: the constructor makes the one session, and
 * sendMessage puts each INPUT word on the stream of the session its sender names. Pause and end
 * messages go to the shell services instead, and are dropped when there is no shell.
 */
#include "zorvan/net/InputClientLocal.h"

#include "zorvan/core/ShellServices.h"

namespace zorvan {

namespace {
// The comma expression runs the registration during static initialisation and leaves true as the
// stored value.
const bool registered = (registerInputClientClass(kInputClientLocalName,
                                                  [] { return std::make_shared<InputClientLocal>(); }),
                         true);

// Without a shell the name is empty, so a session can still be built.
std::string configuredName() {
    IShellServices* shell = getShellServices();
    return shell ? shell->getScoreName() : std::string();
}

ulk::vector4 configuredColor() {
    IShellServices* shell = getShellServices();
    return shell ? shell->getScoreColor() : ulk::vector4(0, 0, 0, 1);
}
}  // namespace

InputClientLocal::InputClientLocal() : InputClientLocal(configuredName(), configuredColor()) {}

InputClientLocal::InputClientLocal(const std::string& name, const ulk::vector4& color) {
    (void)registered;
    // SID 0 has to agree with getLocalSID().
    addSession(new Session(0, new InputStream(), name, color));
}

void InputClientLocal::sendMessage(const NMessage& message) {
    IShellServices* shell = getShellServices();
    switch (message.getType()) {
        case NMessage::END:
            if (shell) shell->openFadeToTitle();
            break;
        case NMessage::PAUSE:
            if (shell) shell->openPausePanel();
            break;
        case NMessage::RESUME:
            if (shell) shell->restartPauseTimer();
            break;
        case NMessage::INPUT:
            // A sender with no active session yields null here, and its word is dropped.
            if (Session* session = findActiveSession(static_cast<int32_t>(message.getSender())))
                session->getStream()->push(message.getInputWord());
            break;
        default:
            break;
    }
}

const std::string& InputClientLocal::getStreamName() const {
    static const std::string name(kInputClientLocalName);
    return name;
}

}  // namespace zorvan
