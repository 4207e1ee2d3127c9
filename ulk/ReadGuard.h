#pragma once
#include "ulk/bstream.h"
#include "ulk/vector.h"

namespace ulk {

// Reads fixed-size fields and remembers whether every one arrived whole.
// A memory stream reports fail() once it is at its end, so the result of
// each read, not fail(), tells a complete record from a truncated one.
class ReadGuard {
public:
    explicit ReadGuard(bistream& in) : in_(in), ok_(true) {}

    ReadGuard& value(void* p, int32_t n) {
        if (ok_) ok_ = in_.read(p, n);
        return *this;
    }
    ReadGuard& f(float& v) { return value(&v, 4); }
    ReadGuard& v3(vector3& v) { return f(v.x).f(v.y).f(v.z); }
    ReadGuard& v4(vector4& v) { return f(v.x).f(v.y).f(v.z).f(v.w); }
    ReadGuard& b(bool& v) {
        unsigned char byte = 0;
        value(&byte, 1);
        if (ok_) v = byte != 0;
        return *this;
    }

    bool ok() const { return ok_; }

private:
    bistream& in_;
    bool ok_;
};

}  // namespace ulk
