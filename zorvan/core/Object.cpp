/*
 * Keeps the identity and lifetime bookkeeping that game objects share. File-level counters supply
 * object ids and group numbers and track how many objects are alive. The constructors and the
 * destructor keep the live count in step, and an object read from a stream pushes the id counter
 * past the id it brings.
 */
#include "zorvan/core/Object.h"

#include <cstdarg>
#include <cstdio>
#include <typeinfo>
#include <vector>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/TypeName.h"

namespace zorvan {

namespace {
// Holds the last id handed out; nextObjectId increments before it returns, so a fresh run starts
// at 1.
uint32_t objectIdCounter = 0;
int32_t liveObjectCount = 0;
uint32_t groupCounter = 0;

// Read before the object counts as alive, so a refused id leaves the
// live count as it was.
uint32_t readObjectId(ulk::bistream& in) {
    uint32_t id = 0;
    if (!in.read(&id, 4)) throw Error("Object::Object() : truncated stream");
    // 0 means "no object"; the largest id would leave no id above it, and the
    // object lists rely on every later id being larger.
    if (id == 0 || id == 0xFFFFFFFFu) throw Error("Object::Object() : invalid id " + std::to_string(id));
    return id;
}
}  // namespace

uint32_t nextObjectId() { return ++objectIdCounter; }
int32_t getLiveObjectCount() { return liveObjectCount; }
uint32_t nextGroupId() { return ++groupCounter; }

// Reading id 41 while the counter stands at 10 sets it to 42, and the next new object gets 43; a
// counter already at 50 stays there.
void raiseObjectIdCounter(uint32_t readId) {
    const uint32_t next = readId + 1;
    if (next > objectIdCounter) objectIdCounter = next;
}

uint32_t getObjectIdCounter() { return objectIdCounter; }
void setObjectIdCounter(uint32_t value) { objectIdCounter = value; }
uint32_t getGroupCounter() { return groupCounter; }
void setGroupCounter(uint32_t value) { groupCounter = value; }

void raiseGroupCounter(uint32_t readGroup) {
    const uint32_t next = readGroup + 1;
    if (next > groupCounter) groupCounter = next;
}

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf only measures but uses up its argument list, so it gets the copy and
    // args stays fresh for the second pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // A length of zero or a negative error result leaves the text empty.
    if (n > 0) {
        std::vector<char> buffer(static_cast<size_t>(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(n));
    }
    va_end(args);
    return text;
}

Object::Object() {
    ++liveObjectCount;
    id_ = nextObjectId();
}

// If a derived constructor throws later, the destructor of this base part still runs and takes the
// count back.
Object::Object(ulk::bistream& in) : id_(readObjectId(in)) {
    ++liveObjectCount;
    raiseObjectIdCounter(id_);
}

Object::~Object() { --liveObjectCount; }

void Object::serialize(ulk::bostream& out) const { ulk::writeInt32(out, id_); }

void Object::release() { delete this; }

bool Object::call(const std::string&, std::any*) { return false; }

// typeid on *this yields the derived class, so this base version prints the right class line for
// it.
std::string Object::describe() const {
    return getTypeName(typeid(*this)) + "\n" + formatText("  id: %d\n", static_cast<int>(id_));
}

}  // namespace zorvan
