#pragma once
#include "ulk/bbuffer.h"

namespace zorvan {

// Memory stream that the host writes its match into; reading is refused.
class Serializer : public ulk::bbuffer {
public:
    bool read(void* buffer, int32_t n) override;
};

// Memory stream filled with received bytes and read back; writing is refused.
class Deserializer : public ulk::bbuffer {
public:
    void write(const void* buffer, int32_t n) override;
};

}  // namespace zorvan
