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

struct ControlerTable {
    std::unordered_map<std::string, ControlerBuilder> builders;  // lookup only, never iterated
    std::map<std::type_index, std::string> names;
};

ControlerTable& controlerTable() {
    static ControlerTable table;
    return table;
}

const char kNull[] = "null";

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

namespace zorvan {

void registerControlerClass(const std::type_info& type, const std::string& name, ControlerBuilder builder) {
    ControlerTable& table = controlerTable();
    table.builders[name] = builder;
    table.names[type] = name;
    registerTypeName(type, name);
}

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
    if (name == kNull) return nullptr;
    const ControlerTable& table = controlerTable();
    auto it = table.builders.find(name);
    if (it == table.builders.end()) throw Error("DeserializeControler() : " + name);
    boost::intrusive_ptr<IControler> controler(it->second(in));
    // A half-read controller goes with the reference.
    if (in.readFailed()) throw Error("DeserializeControler() : " + name + " : truncated stream");
    return controler;
}

}  // namespace zorvan
