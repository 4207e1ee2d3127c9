#pragma once

namespace ovo {

// Root of the toolkit's polymorphic classes.
class Object {
public:
    virtual ~Object() {}
    // Deletes the object through its virtual destructor.
    virtual void release() { delete this; }
};

// release() that accepts a null object.
inline void release(Object* object) {
    if (object) object->release();
}

}  // namespace ovo
