/*
 * Carries object references across a state read: ids are queued while objects are built and
 * resolved once they can be looked up. The queue holds bare ids without owner or type, so one pop
 * too many or too few shifts every later reference. Queue and claims are single static objects, so
 * one read at a time can use them.
 */
#include "zorvan/core/Linkage.h"

#include "zorvan/core/StreamCheck.h"

namespace zorvan {

std::deque<uint32_t>& getLinkageQueue() {
    static std::deque<uint32_t> queue;
    return queue;
}

std::vector<PartClaim>& getPartClaims() {
    static std::vector<PartClaim> claims;
    return claims;
}

void clearLinkageQueue() {
    getLinkageQueue().clear();
    // Claims hold plain object pointers, so those of an earlier read must go along with its ids.
    getPartClaims().clear();
}

void pushLinkageId(uint32_t id) { getLinkageQueue().push_back(id); }

void readLinkageId(ulk::bistream& in) {
    uint32_t id = 0;
    ulk::readInt32(in, id);
    pushLinkageId(id);
}

uint32_t popLinkageId() {
    std::deque<uint32_t>& queue = getLinkageQueue();
    if (queue.empty()) throw Error("popLinkageId() : linkage queue is empty");
    const uint32_t id = queue.front();
    queue.pop_front();
    return id;
}

namespace detail {

void throwObjectNotFound(const std::type_info& expected, uint32_t id) {
    throw Error(formatText("%s (%d)", getTypeName(expected).c_str(), static_cast<int>(id)) +
                "ReconstructLinkage() : object not found\n");
}

void throwTypeNotMatched(const std::type_info& found, const std::type_info& expected, uint32_t id) {
    throw Error(formatText("%s / %s (%d)", getTypeName(found).c_str(), getTypeName(expected).c_str(),
                           static_cast<int>(id)) +
                "ReconstructLinkage() : type not matched\n");
}

GameObject* findObject(uint32_t id) {
    IGame* game = getCurrentGame();
    return game ? game->getObject(id) : nullptr;
}

}  // namespace detail

template <>
GameObject* ReconstructLinkage<GameObject>() {
    const uint32_t id = popLinkageId();
    // Id 0 means no reference and must be told apart from an id whose object is missing, which
    // raises.
    if (id == 0) return nullptr;
    GameObject* object = detail::findObject(id);
    if (!object) detail::throwObjectNotFound(typeid(GameObject), id);
    return object;
}

GameObject* lookupLinkageObject() { return detail::findObject(popLinkageId()); }

void readObjectIds(ulk::bistream& in, size_t n) {
    for (size_t i = 0; i < n; ++i) readLinkageId(in);
    checkRead(in, "readObjectIds()");
}

void readObjectIdCount(ulk::bistream& in, size_t& count) {
    uint32_t n = 0;
    ulk::readInt32(in, n);
    checkRead(in, "readObjectIdVector()");
    // Checked before the caller sizes its vector: a count of 1000 with 40 bytes left raises
    // instead of allocating.
    if (!ulk::checkCount(in, n, 4)) throw Error("readObjectIdVector() : bad count " + std::to_string(n));
    count = n;
}

}  // namespace zorvan
