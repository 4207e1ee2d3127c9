// Archive reader over an untrusted file image, through a memory buffer and
// through a standard stream.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "ulk/QRBExtracter.h"
#include "ulk/bbuffer.h"
#include "ulk/biostream.h"

namespace {

// Aborting turns a broken rule into a crash, which the fuzzer reports with the input that caused
// it.
void check(bool ok) {
    if (!ok) std::abort();
}

void readAll(ulk::bistream& in) {
    ulk::QRBExtracter qrb(in);
    for (int32_t i = 0; i < qrb.getCount(); ++i) {
        const std::string name = qrb.getName(i);
        check(qrb.exists(name));
        check(ulk::QRBExtracter::safeName(name) == name);  // indexed names never climb
        ulk::bbuffer contents;
        // An entry that cannot be read is acceptable; the size limit binds only those that get()
        // accepts.
        if (qrb.get(name, contents)) check(contents.size() <= ulk::QRBExtracter::kMaxEntrySize);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Larger inputs are skipped at 16 MiB, which also keeps the size well inside the int32_t cast
    // below.
    if (size > (1u << 24)) return 0;
    ulk::bbuffer memory;
    memory.write(data, static_cast<int32_t>(size));
    readAll(memory);

    std::stringstream text(std::string(reinterpret_cast<const char*>(data), size),
                           std::ios::in | std::ios::out | std::ios::binary);
    ulk::biostream stream(text);
    readAll(stream);
    return 0;
}
