/*
 * Decodes the input and, if that succeeds, encodes the picture and decodes it again, aborting
 * unless size and pixels come back unchanged. The format is chosen by the pair of member pointers
 * passed in.
 */
#pragma once
// Shared body of the bitmap fuzz entry points.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ulk/Bitmap.h"

namespace fuzz {

typedef bool (ulk::Bitmap::*Decode)(const void*, size_t);
typedef bool (ulk::Bitmap::*Encode)(std::vector<unsigned char>&) const;

inline void check(bool ok) {
    if (!ok) std::abort();
}

inline void bitmapRoundTrip(const uint8_t* data, size_t size, Decode decode, Encode encode) {
    ulk::Bitmap b;
    if (!(b.*decode)(data, size)) {
        // A refused image must leave no half-filled picture behind.
        check(b.empty() && b.getWidth() == 0 && b.getHeight() == 0);
        return;
    }
    check(b.getWidth() > 0 && b.getHeight() > 0 && b.getWidth() <= ulk::Bitmap::kMaxSide &&
          b.getHeight() <= ulk::Bitmap::kMaxSide);
    // Both sides are widened before multiplying, so the product is not computed in a narrower
    // type.
    check(b.getData().size() == size_t(b.getWidth()) * size_t(b.getHeight()));
    std::vector<unsigned char> file;
    check((b.*encode)(file));
    ulk::Bitmap again;
    check((again.*decode)(file.data(), file.size()));
    check(again.getWidth() == b.getWidth() && again.getHeight() == b.getHeight());
    check(again.getData() == b.getData());
}

}  // namespace fuzz
