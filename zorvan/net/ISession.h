#pragma once
#include <cstdint>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "ulk/bstream.h"
#include "ulk/vector.h"
#include "zorvan/core/RefCounter.h"

namespace zorvan {

// One participant as the input side sees it. (Its input stream joins with
// the input words.)
class ISession : public RefCounter {
public:
    virtual int32_t getSID() const = 0;
    virtual int32_t getResponseTime() const = 0;
    virtual int32_t getReserved() const = 0;
    virtual std::string getName() const = 0;
    virtual ulk::vector4 getColor() const = 0;
    virtual void serialize(ulk::bostream& out) const = 0;
    // The frame at which the participant's player enters the match; 0 for
    // those present from the start.
    virtual int32_t getJoinFrame() const = 0;
};

typedef boost::intrusive_ptr<ISession> SessionRef;

}  // namespace zorvan
