#pragma once
#include <cstdint>
#include <string>

#include "zorvan/net/BaseInputClient.h"

namespace zorvan {

// The input of a match played back from a replay file: every word comes
// from the file, and participants enter and leave at their recorded frames.
class InputClientReplay : public BaseInputClient {
public:
    // Empty: a snapshot naming this client fills it through readSessions.
    InputClientReplay();
    // The sessions part of a replay file: count, then the sessions in
    // form B. Raises zorvan::Error on a short or bad record.
    explicit InputClientReplay(ulk::bistream& in);

    int32_t getLocalSID() const override { return 0; }
    bool isReplayClient() const override { return true; }
    // Frames of the recording: the first session's start frame and words.
    int32_t getLength() const override { return length_; }

    // Active sessions (form A), pending sessions (form A), length.
    void writeSessions(ulk::bostream& out) const override;
    void readSessions(ulk::bistream& in) override;
    // END, PAUSE, RESUME go to the screens; the rest, INPUT included, is
    // ignored.
    void sendMessage(const NMessage& message) override;
    // Pending sessions whose start frame came become active; joins and
    // leaves of this frame are applied.
    void beginFrame() override;
    const std::string& getStreamName() const override;

    const SessionMap& getPendingSessions() const { return pending_; }

private:
    SessionMap pending_;
    int32_t length_;
};

}  // namespace zorvan
