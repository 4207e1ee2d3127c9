#pragma once
#include <cstdint>
#include <string>

#include "zorvan/net/BaseInputClient.h"
#include "zorvan/net/Protocol.h"

namespace zorvan {

// The input of a match played back from a replay file: every word comes
// from the file, and participants enter and leave at their recorded frames.
class InputClientReplay : public BaseInputClient {
public:
    // What a replay can hold: at most as many participants at one frame as
    // the input server admits, at most kMaxSessions in all (those that left
    // during the match included), and no session's words past the frames
    // of the recording by more than input delay can add; a recording lasts
    // at most kMaxFrames.
    static constexpr uint32_t kMaxPresent = 8;
    static constexpr uint32_t kMaxSessions = 256;
    static constexpr int32_t kMaxFrames = 60 * 60 * 60 * 24;  // a day at 60 frames per second
    // Words a session may have beyond the frames it was present: the
    // padding of the largest delay, and as many received ahead.
    static constexpr int32_t kWordSlack = 2 * kMaxInputDelay;
    // The most a replay file within those bounds decompresses to (words
    // of two bytes, names and the other fields of each session, the head);
    // the loader reads no further.
    static constexpr int64_t kMaxFileBytes =
        2 * (int64_t{kMaxPresent} * (kMaxFrames + kWordSlack) + int64_t{kMaxSessions} * kWordSlack) +
        int64_t{kMaxSessions} * 4096 + 4096;

    // Empty: a snapshot naming this client fills it through readSessions.
    InputClientReplay();
    // The sessions part of a replay file: count, then the sessions in
    // form B. Raises zorvan::Error on a short or bad record, and on one past
    // the bounds above. The stream should stop at kMaxFileBytes.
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
