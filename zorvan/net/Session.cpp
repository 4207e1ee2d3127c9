/*
 * Stores and restores one participant in two binary layouts, the full one for snapshots and a
 * shorter one for replays. The fields carry no tags, so each reading constructor must take them in
 * exactly the order its writer puts them out: serialize pairs with the plain constructor,
 * writeReplay with the ReplayForm one. The input stream is part of both records, so a session
 * needs a non-null stream before it is written.
 */
#include "zorvan/net/Session.h"

#include "ulk/streamio.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

namespace {
constexpr int32_t kReservedDefault = 5;
}

Session::Session(int32_t sid, const boost::intrusive_ptr<InputStream>& input, const std::string& name,
                 const ulk::vector4& color)
    : input_(input),
      sid_(sid),
      name_(name),
      color_(color),
      responseTime_(0),
      reserved_(kReservedDefault),
      frameTime_(0),
      startFrame_(0),
      joinFrame_(0),
      leaveFrame_(-1) {}

Session::Session(ulk::bistream& in)
    : sid_(0), responseTime_(0), reserved_(kReservedDefault), frameTime_(0), startFrame_(0), joinFrame_(0),
      leaveFrame_(-1) {
    // The stream reads its own record first and leaves the position at the SID. The intrusive_ptr
    // owns it from here on, so it is released if checkRead throws below.
    input_ = new InputStream(in);
    ulk::readInt32(in, sid_);
    ulk::readString(in, name_);
    // The colour is stored twice; the second copy is the one kept.
    ulk::readVector4(in, color_);
    ulk::readVector4(in, color_);
    ulk::readInt32(in, responseTime_);
    ulk::readInt32(in, reserved_);
    ulk::readInt32(in, frameTime_);
    ulk::readInt32(in, startFrame_);
    ulk::readInt32(in, joinFrame_);
    ulk::readInt32(in, leaveFrame_);
    checkRead(in, "Session::Session()");
}

void Session::serialize(ulk::bostream& out) const {
    input_->serialize(out);
    ulk::writeInt32(out, sid_);
    ulk::writeString(out, name_);
    ulk::writeVector4(out, color_);
    // The second copy must stay, since the reader takes two colours before the response time.
    ulk::writeVector4(out, color_);
    ulk::writeInt32(out, responseTime_);
    ulk::writeInt32(out, reserved_);
    ulk::writeInt32(out, frameTime_);
    ulk::writeInt32(out, startFrame_);
    ulk::writeInt32(out, joinFrame_);
    ulk::writeInt32(out, leaveFrame_);
}

Session::Session(ulk::bistream& in, ReplayForm)
    : sid_(0), responseTime_(0), reserved_(kReservedDefault), frameTime_(0), startFrame_(0), joinFrame_(0),
      leaveFrame_(-1) {
    ulk::readString(in, name_);
    // Checked before the word list is read, so that a record cut off in the name fails here and
    // not inside the stream.
    checkRead(in, "Session::Session()");
    input_ = new InputStream(in, InputStream::kWordList);
    ulk::readVector4(in, color_);
    ulk::readInt32(in, sid_);
    ulk::readInt32(in, startFrame_);
    ulk::readInt32(in, joinFrame_);
    ulk::readInt32(in, leaveFrame_);
    checkRead(in, "Session::Session()");
}

void Session::writeReplay(ulk::bostream& out) const {
    ulk::writeString(out, name_);
    // Only the words are stored; cursor and skip counter are left out, and a loaded replay starts
    // with both at 0.
    input_->serializeWords(out);
    ulk::writeVector4(out, color_);
    ulk::writeInt32(out, sid_);
    ulk::writeInt32(out, startFrame_);
    ulk::writeInt32(out, joinFrame_);
    ulk::writeInt32(out, leaveFrame_);
}

}  // namespace zorvan
