/*
 * Turns game objects and controllers into named stream records and back. Registration fills two
 * tables, one for each family, that map a class to its stream name and the name to a builder.
 * Writing looks up the name by the dynamic type and lets the object write its own body; reading
 * looks up the builder by name and lets it construct the object from the stream. Classes must
 * therefore be registered before the first record of theirs is written or read. The list functions
 * put a count in front and repeat the single-record step.
 */
#include "zorvan/core/ObjectStream.h"

#include <map>
#include <typeindex>
#include <unordered_map>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"

namespace zorvan {

namespace {

struct ObjectTable {
    std::unordered_map<std::string, ObjectBuilder> builders;  // lookup only, never iterated
    std::map<std::type_index, std::string> names;
};

// A function-local static is built on first use, so registrars in other source files can fill the
// table during static initialisation, whatever order those files are initialised in.
ObjectTable& objectTable() {
    static ObjectTable table;
    return table;
}

struct ControlerTable {
    std::unordered_map<std::string, ControlerBuilder> builders;  // lookup only, never iterated
    std::map<std::type_index, std::string> names;
};

ControlerTable& controlerTable() {
    static ControlerTable table;
    return table;
}

const char kNull[] = "null";

// The name in one write and one read, not byte by byte: the same bytes as
// writeString and readString, for the thousands of records of a snapshot.
void writeName(ulk::bostream& out, const std::string& name) {
    ulk::writeInt32(out, static_cast<uint32_t>(name.size()));
    if (!name.empty()) out.write(name.data(), static_cast<int32_t>(name.size()));
}

bool readName(ulk::bistream& in, std::string& name) {
    int32_t n = 0;
    // The length is checked against the stream before the resize, so a corrupt one raises no huge
    // allocation.
    if (!in.read(&n, 4) || !ulk::checkCount(in, n, 1)) return false;
    name.resize(static_cast<size_t>(n));
    // An empty name is complete without a second read, and &name[0] is used only when there are
    // bytes to fill.
    return n == 0 || in.read(&name[0], n);
}

// Snapshots hold long runs of one class (debris): remember the last lookup.
const std::string* findObjectName(const std::type_info& type);

// Smallest object record: name length, id, message count, two flags.
constexpr int64_t kMinObjectRecordBytes = 4 + 4 + 4 + 2;

}  // namespace

// Registering a name or type again replaces its earlier entry. The name is also passed to
// registerTypeName.
void registerObjectClass(const std::type_info& type, const std::string& name, ObjectBuilder builder) {
    ObjectTable& table = objectTable();
    table.builders[name] = builder;
    table.names[type] = name;
    registerTypeName(type, name);
}

namespace {
const std::string* findObjectName(const std::type_info& type) {
    // lastName may point into the table because std::map entries stay where they are when others
    // are added. A failed lookup is not remembered, so a class registered afterwards is still
    // found.
    static const std::type_info* lastType = nullptr;
    static const std::string* lastName = nullptr;
    if (lastType && *lastType == type) return lastName;
    const ObjectTable& table = objectTable();
    auto it = table.names.find(type);
    if (it == table.names.end()) return nullptr;
    lastType = &type;
    lastName = &it->second;
    return lastName;
}
}  // namespace

void SerializeObject(ulk::bostream& out, const GameObject& object) {
    // Looked up before anything is written, so an unregistered class leaves the stream as it was.
    // typeid on the reference gives the derived class and not GameObject.
    const std::string* name = findObjectName(typeid(object));
    if (!name) throw Error("SerializeObject() : unregistered class " + getTypeName(typeid(object)));
    writeName(out, *name);
    object.serialize(out);
}

GameObject* DeserializeObject(ulk::bistream& in) {
    std::string name;
    if (!readName(in, name)) throw Error("DeserializeObject() : truncated stream");
    const ObjectTable& table = objectTable();
    auto it = table.builders.find(name);
    if (it == table.builders.end()) throw Error("DeserializeObject() : " + name);
    GameObject* object = it->second(in);
    if (in.readFailed()) {
        // release and not delete, because the builder may have taken the object from a pool.
        object->release();
        throw Error("DeserializeObject() : " + name + " : truncated stream");
    }
    return object;
}

}  // namespace zorvan

namespace zorvan {

void registerControlerClass(const std::type_info& type, const std::string& name, ControlerBuilder builder) {
    ControlerTable& table = controlerTable();
    table.builders[name] = builder;
    table.names[type] = name;
    registerTypeName(type, name);
}

// Like SerializeObject, it finds the name before writing. The word "null" stands in the place of a
// class name, so no controller class may be registered under it.
void SerializeControler(ulk::bostream& out, const boost::intrusive_ptr<IControler>& controler) {
    if (!controler) {
        ulk::writeString(out, kNull);
        return;
    }
    const ControlerTable& table = controlerTable();
    const IControler& c = *controler;
    auto it = table.names.find(typeid(c));
    if (it == table.names.end())
        throw Error("SerializeControler() : unregistered class " + getTypeName(typeid(c)));
    ulk::writeString(out, it->second);
    c.serialize(out);
}

boost::intrusive_ptr<IControler> DeserializeControler(ulk::bistream& in) {
    std::string name;
    ulk::readString(in, name);
    if (in.readFailed()) throw Error("DeserializeControler() : truncated stream");
    // Tested ahead of the table, where "null" would count as an unknown name.
    if (name == kNull) return nullptr;
    const ControlerTable& table = controlerTable();
    auto it = table.builders.find(name);
    if (it == table.builders.end()) throw Error("DeserializeControler() : " + name);
    // Held by the reference from the start, so the throw below needs no cleanup of its own.
    boost::intrusive_ptr<IControler> controler(it->second(in));
    // A half-read controller goes with the reference.
    if (in.readFailed()) throw Error("DeserializeControler() : " + name + " : truncated stream");
    return controler;
}

}  // namespace zorvan

namespace zorvan {

// Each pointer is dereferenced, so the list must hold no null entries.
void SerializeObjectList(ulk::bostream& out, const std::vector<GameObject*>& objects) {
    ulk::writeInt32(out, static_cast<uint32_t>(objects.size()));
    for (const GameObject* object : objects) SerializeObject(out, *object);
}

void DeserializeObjectList(ulk::bistream& in, std::vector<GameObject*>& objects) {
    uint32_t count = 0;
    ulk::readInt32(in, count);
    if (in.readFailed()) throw Error("DeserializeObjectList() : truncated stream");
    // A record takes at least 4 + 4 + 4 + 2 = 14 bytes, so 100 remaining bytes can hold 7 records
    // and a count of 8 is refused before memory is reserved.
    if (!ulk::checkCount(in, count, kMinObjectRecordBytes))
        throw Error("DeserializeObjectList() : bad count " + std::to_string(count));
    std::vector<GameObject*> read;
    // With the room reserved, push_back does not have to allocate, so an object just built cannot
    // be lost to a failed growth.
    read.reserve(count);
    try {
        for (uint32_t i = 0; i < count; ++i) read.push_back(DeserializeObject(in));
    } catch (...) {
        for (GameObject* object : read) object->release();
        throw;
    }
    objects.insert(objects.end(), read.begin(), read.end());
}

void writeVector4Vector(ulk::bostream& out, const std::vector<ulk::vector4>& v) {
    ulk::writeInt32(out, static_cast<uint32_t>(v.size()));
    for (const ulk::vector4& x : v) ulk::writeVector4(out, x);
}

void readVector4Vector(ulk::bistream& in, std::vector<ulk::vector4>& v) {
    v.clear();
    uint32_t count = 0;
    ulk::readInt32(in, count);
    // 16 bytes are four 4-byte floats. A refused count leaves v empty.
    if (in.readFailed() || !ulk::checkCount(in, count, 16))
        throw Error("readVector4Vector() : bad count " + std::to_string(count));
    v.resize(count);
    for (ulk::vector4& x : v) ulk::readVector4(in, x);
    // By now v has its full size, so after this error its contents must not be used.
    if (in.readFailed()) throw Error("readVector4Vector() : truncated stream");
}

}  // namespace zorvan
