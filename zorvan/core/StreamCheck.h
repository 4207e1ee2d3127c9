#pragma once
#include <string>

#include "ulk/bstream.h"
#include "zorvan/core/Error.h"

namespace zorvan {

// Turns a short or refused read into the game's error: records read from
// peers and snapshots never leave half-read values behind silently.
inline void checkRead(ulk::bistream& in, const char* what) {
    if (in.readFailed()) throw Error(std::string(what) + " : truncated stream");
}

}  // namespace zorvan
