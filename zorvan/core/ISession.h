#pragma once
#include <cstdint>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "ulk/bstream.h"
#include "ulk/vector.h"
#include "zorvan/core/IInput.h"
#include "zorvan/core/RefCounter.h"

namespace zorvan {

// One participant as the input side sees it: who it is, its input words and
// the frames at which its input starts and its player enters and leaves.
class ISession : public RefCounter {
public:
    virtual int32_t getSID() const = 0;
    virtual int32_t getResponseTime() const = 0;
    virtual int32_t getReserved() const = 0;
    virtual std::string getName() const = 0;
    // RGBA.
    virtual ulk::vector4 getColor() const = 0;
    virtual boost::intrusive_ptr<IInputStream> getInput() const = 0;
    // Snapshot form.
    virtual void serialize(ulk::bostream& out) const = 0;

    // The match reads these; the input clients set them on the session itself.
    virtual int32_t getStartFrame() const = 0;
    // 0 for a participant present from the first frame.
    virtual int32_t getJoinFrame() const = 0;
    // -1 while it has not left.
    virtual int32_t getLeaveFrame() const = 0;
};

typedef boost::intrusive_ptr<ISession> SessionRef;

}  // namespace zorvan
