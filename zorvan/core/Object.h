#pragma once
#include <any>
#include <cstdint>
#include <string>

#include "ulk/bstream.h"

namespace zorvan {

// Root of every game object and particle: an id unique within the run and
// the basic virtual operations.
class Object {
public:
    Object();
    // Keeps the id read; the id counter is raised above it.
    explicit Object(ulk::bistream& in);
    virtual ~Object();

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Second pass of a stream read: resolve the ids this object read.
    virtual void reconstructLinkage() {}
    // id, 4 bytes
    virtual void serialize(ulk::bostream& out) const;
    // Deletes the object; pooled classes give it back to their pool.
    virtual void release();
    virtual void step() = 0;
    virtual void draw() = 0;
    // Named call: true when the verb was handled.
    virtual bool call(const std::string& verb, std::any* value);
    // Class line, then "  id: %d\n"; layers append their own lines.
    virtual std::string describe() const;

    uint32_t getId() const { return id_; }

private:
    uint32_t id_;
};

// Process-wide counters. Objects are made and destroyed on the main thread
// only, so they are plain integers.
uint32_t nextObjectId();
int32_t getLiveObjectCount();
uint32_t nextGroupId();
// Raise a counter to at least value + 1 (compared unsigned) after an id or
// group was read from a stream.
void raiseObjectIdCounter(uint32_t readId);
void raiseGroupCounter(uint32_t readGroup);
// The counters as they stand, and set outright: a machine that joins a
// match takes the host's, so that both hand out the same ids from then on.
uint32_t getObjectIdCounter();
void setObjectIdCounter(uint32_t value);
uint32_t getGroupCounter();
void setGroupCounter(uint32_t value);

// printf-style formatting for describe lines.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zorvan
