// Batch and message reader over untrusted bytes: a batch either reads or
// raises NetworkError, and whatever reads writes back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/core/Error.h"
#include "zorvan/net/Protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24)) return 0;
    ulk::bbuffer in;
    if (size) in.write(data, static_cast<int32_t>(size));
    zorvan::MessageList messages;
    try {
        zorvan::readBatch(in, messages);
    } catch (const zorvan::NetworkError&) {
        if (!messages.empty()) std::abort();  // a failed read adds nothing
        return 0;
    }
    const int32_t used = in.tellRead();
    ulk::bbuffer out;
    zorvan::composeBatch(messages, out);
    // The greeting may have been spelt another way ("zorvan  104"); the
    // messages after it must come back byte for byte.
    const std::vector<char>& written = out.bytes();
    const size_t greeting = 11;
    const size_t body = written.size() - greeting;
    if (static_cast<size_t>(used) < body) std::abort();
    for (size_t i = 0; i < body; ++i)
        if (written[greeting + i] != static_cast<char>(data[used - body + i])) std::abort();
    return 0;
}
