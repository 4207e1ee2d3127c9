#pragma once
#include <cstdint>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "ulk/bstream.h"
#include "ulk/vector.h"
#include "zorvan/core/ISession.h"
#include "zorvan/net/InputStream.h"

namespace zorvan {

// One participant: who it is, its input words and its frames. Written in
// form A inside snapshots and form B inside replay files.
class Session : public ISession {
public:
    struct ReplayForm {};
    static constexpr ReplayForm kReplay{};

    Session(int32_t sid, const boost::intrusive_ptr<InputStream>& input, const std::string& name,
            const ulk::vector4& color = ulk::vector4(0, 0, 0, 1));
    // Form A. Raises zorvan::Error on a short record.
    explicit Session(ulk::bistream& in);
    // Form B: response time 0, reserved 5, frame time 0, cursor 0.
    Session(ulk::bistream& in, ReplayForm);

    int32_t getSID() const override { return sid_; }
    int32_t getResponseTime() const override { return responseTime_; }
    int32_t getReserved() const override { return reserved_; }
    std::string getName() const override { return name_; }
    ulk::vector4 getColor() const override { return color_; }
    boost::intrusive_ptr<IInputStream> getInput() const override { return input_; }
    const boost::intrusive_ptr<InputStream>& getStream() const { return input_; }
    // Form A: stream (full form), SID, name, colour twice, response time,
    // reserved, frame time, start frame, join frame, leave frame.
    void serialize(ulk::bostream& out) const override;
    // Form B: name, word list, colour, SID, start, join and leave frames.
    void writeReplay(ulk::bostream& out) const;

    int32_t getStartFrame() const override { return startFrame_; }
    int32_t getJoinFrame() const override { return joinFrame_; }
    int32_t getLeaveFrame() const override { return leaveFrame_; }
    int32_t getFrameTime() const { return frameTime_; }

    // Set directly by the input clients.
    void setResponseTime(int32_t ms) { responseTime_ = ms; }
    void setFrameTime(int32_t ms) { frameTime_ = ms; }
    void setStartFrame(int32_t frame) { startFrame_ = frame; }
    void setJoinFrame(int32_t frame) { joinFrame_ = frame; }
    void setLeaveFrame(int32_t frame) { leaveFrame_ = frame; }

private:
    boost::intrusive_ptr<InputStream> input_;
    int32_t sid_;
    std::string name_;
    ulk::vector4 color_;
    int32_t responseTime_;
    int32_t reserved_;
    int32_t frameTime_;
    int32_t startFrame_;
    int32_t joinFrame_;
    int32_t leaveFrame_;
};

}  // namespace zorvan
