#pragma once
#include <cstdint>

namespace ulk {

// Root of the foundation classes: a virtual destructor and an intrusive
// reference count that starts at 0.
class Object {
public:
    Object() : refCount_(0) {}
    Object(const Object&) : refCount_(0) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() {}

    int32_t getRefCount() const { return refCount_; }
    void addRef() { ++refCount_; }
    // Returns true when the last reference went and the object was deleted.
    bool releaseRef() {
        if (--refCount_ == 0) {
            delete this;
            return true;
        }
        return false;
    }

private:
    int32_t refCount_;
};

inline void intrusive_ptr_add_ref(Object* p) { p->addRef(); }
inline void intrusive_ptr_release(Object* p) { p->releaseRef(); }

}  // namespace ulk
