#pragma once
#include <cstdint>

#include <boost/intrusive_ptr.hpp>

namespace zorvan {

// Intrusive count for the shared classes that are not game objects
// (controllers, method objects, the match, resources). Starts at 0: the
// first holder that lets go deletes the object.
class RefCounter {
public:
    RefCounter() : count_(0) {}
    // A copy is a new object: it starts unshared.
    RefCounter(const RefCounter&) : count_(0) {}
    RefCounter& operator=(const RefCounter&) { return *this; }
    virtual ~RefCounter() {}

    int32_t getRefCount() const { return count_; }

private:
    friend void intrusive_ptr_add_ref(RefCounter* p);
    friend void intrusive_ptr_release(RefCounter* p);
    int32_t count_;
};

inline void intrusive_ptr_add_ref(RefCounter* p) { ++p->count_; }
inline void intrusive_ptr_release(RefCounter* p) {
    if (--p->count_ == 0) delete p;
}

}  // namespace zorvan
