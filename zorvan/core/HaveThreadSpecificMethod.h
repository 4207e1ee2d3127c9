#pragma once
#include "ulk/bstream.h"

namespace zorvan {

class IThreadSpecificMethod;

// The method object through which the holder sends messages and queries
// the world right now (not owned). Writes nothing to streams.
template <typename B>
class HaveThreadSpecificMethod : public B {
public:
    HaveThreadSpecificMethod() : method_(nullptr) {}
    explicit HaveThreadSpecificMethod(ulk::bistream& in) : B(in), method_(nullptr) {}

    IThreadSpecificMethod* getThreadSpecificMethod() const { return method_; }
    void setThreadSpecificMethod(IThreadSpecificMethod* method) { method_ = method; }

private:
    IThreadSpecificMethod* method_;
};

}  // namespace zorvan
