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

ObjectTable& objectTable() {
    static ObjectTable table;
    return table;
}

}  // namespace

void registerObjectClass(const std::type_info& type, const std::string& name, ObjectBuilder builder) {
    ObjectTable& table = objectTable();
    table.builders[name] = builder;
    table.names[type] = name;
    registerTypeName(type, name);
}

void SerializeObject(ulk::bostream& out, const GameObject& object) {
    const ObjectTable& table = objectTable();
    auto it = table.names.find(typeid(object));
    if (it == table.names.end())
        throw Error("SerializeObject() : unregistered class " + getTypeName(typeid(object)));
    ulk::writeString(out, it->second);
    object.serialize(out);
}

GameObject* DeserializeObject(ulk::bistream& in) {
    std::string name;
    ulk::readString(in, name);
    if (in.readFailed()) throw Error("DeserializeObject() : truncated stream");
    const ObjectTable& table = objectTable();
    auto it = table.builders.find(name);
    if (it == table.builders.end()) throw Error("DeserializeObject() : " + name);
    GameObject* object = it->second(in);
    if (in.readFailed()) {
        object->release();
        throw Error("DeserializeObject() : " + name + " : truncated stream");
    }
    return object;
}

}  // namespace zorvan
