// PNG loader over an untrusted file image; what loads must save and load
// again to the same pixels.
#include <cstdint>

#include "fuzz/bitmap_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::bitmapRoundTrip(data, size, &ulk::Bitmap::decodePNG, &ulk::Bitmap::encodePNG);
    return 0;
}
