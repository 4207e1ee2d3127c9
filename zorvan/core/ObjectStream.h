#pragma once
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "ulk/bstream.h"
#include "ulk/streamio.h"
#include "ulk/vector.h"
#include "zorvan/core/Controler.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/TCache.h"
#include "zorvan/core/TypeName.h"

namespace zorvan {

// Object record: the class's stream name ("class zorvan::Player"), then
// the object's serialize. Each class registers its exact name and its
// stream constructor once, beside the class:
//     ZORVAN_REGISTER_OBJECT(Player, "class zorvan::Player");
//     ZORVAN_REGISTER_POOLED_OBJECT(Fraction, "class zorvan::Fraction");
// (pooled classes are read back through TCache<T>, reusing released storage).
// Put the line in a source file of the class: the game libraries are shared,
// so every registration in them runs when the program loads.
typedef GameObject* (*ObjectBuilder)(ulk::bistream& in);
void registerObjectClass(const std::type_info& type, const std::string& name, ObjectBuilder builder);

// Raises zorvan::Error for a class that has no registered name.
void SerializeObject(ulk::bostream& out, const GameObject& object);
// Builds the object named by the record; the caller owns it. An unknown
// name raises "DeserializeObject() : " + name; a record that the stream
// cuts short raises too, and the half-read object is released.
GameObject* DeserializeObject(ulk::bistream& in);

// Controller record: the class's stream name, then IControler::serialize;
// an empty reference is the bare name "null". Registered like objects:
//     ZORVAN_REGISTER_CONTROLER(Player_Controler, "class zorvan::Player_Controler");
typedef IControler* (*ControlerBuilder)(ulk::bistream& in);
void registerControlerClass(const std::type_info& type, const std::string& name, ControlerBuilder builder);

void SerializeControler(ulk::bostream& out, const boost::intrusive_ptr<IControler>& controler);
// The returned reference holds the only count of the new controller; empty
// for "null". An unknown name raises "DeserializeControler() : " + name.
boost::intrusive_ptr<IControler> DeserializeControler(ulk::bistream& in);

// A list of objects as the state writer keeps it: a 4-byte count, then one
// object record each, in list order.
void SerializeObjectList(ulk::bostream& out, const std::vector<GameObject*>& objects);
// All or nothing: on any error the objects already built by this call are
// released again, objects is left as it was and zorvan::Error is raised. The
// count is bounded by the bytes that remain.
void DeserializeObjectList(ulk::bistream& in, std::vector<GameObject*>& objects);

// Value containers inside object bodies: a 4-byte count, then the elements.
void writeVector4Vector(ulk::bostream& out, const std::vector<ulk::vector4>& v);
// Empties v first; a count beyond the bytes that remain raises.
void readVector4Vector(ulk::bistream& in, std::vector<ulk::vector4>& v);

// Records without a class name (a team's player records), each written by
// its serialize and read by its stream constructor.
template <typename R>
void writePlayerRecords(ulk::bostream& out, const std::vector<boost::intrusive_ptr<R>>& records) {
    ulk::writeInt32(out, static_cast<uint32_t>(records.size()));
    for (const boost::intrusive_ptr<R>& r : records) r->serialize(out);
}
// Appends after the records already there; a record needs at least
// minRecordBytes, which bounds the count.
template <typename R>
void readPlayerRecords(ulk::bistream& in, std::vector<boost::intrusive_ptr<R>>& records, int64_t minRecordBytes = 1) {
    uint32_t count = 0;
    ulk::readInt32(in, count);
    if (in.readFailed() || !ulk::checkCount(in, count, minRecordBytes))
        throw Error("readPlayerRecords() : bad count " + std::to_string(count));
    for (uint32_t i = 0; i < count; ++i) {
        boost::intrusive_ptr<R> record(new R(in));
        if (in.readFailed()) throw Error("readPlayerRecords() : truncated stream");
        records.push_back(record);
    }
}

namespace detail {
template <typename T>
IControler* buildControler(ulk::bistream& in) {
    return new T(in);
}
struct ControlerRegistrar {
    ControlerRegistrar(const std::type_info& type, const char* name, ControlerBuilder builder) {
        registerControlerClass(type, name, builder);
    }
};
template <typename T>
GameObject* buildObject(ulk::bistream& in) {
    return new T(in);
}
template <typename T>
GameObject* buildPooledObject(ulk::bistream& in) {
    return TCache<T>::getInstance().create(in);
}
struct ObjectRegistrar {
    ObjectRegistrar(const std::type_info& type, const char* name, ObjectBuilder builder) {
        registerObjectClass(type, name, builder);
    }
};
}  // namespace detail

}  // namespace zorvan

#define ZORVAN_REGISTER_OBJECT(Class, Name)                                                \
    static const ::zorvan::detail::ObjectRegistrar ZORVAN_CAT(zorvanObjectClass_, __COUNTER__)( \
        typeid(Class), Name, &::zorvan::detail::buildObject<Class>)

#define ZORVAN_REGISTER_POOLED_OBJECT(Class, Name)                                         \
    static const ::zorvan::detail::ObjectRegistrar ZORVAN_CAT(zorvanObjectClass_, __COUNTER__)( \
        typeid(Class), Name, &::zorvan::detail::buildPooledObject<Class>)

#define ZORVAN_REGISTER_CONTROLER(Class, Name)                                                   \
    static const ::zorvan::detail::ControlerRegistrar ZORVAN_CAT(zorvanControlerClass_, __COUNTER__)( \
        typeid(Class), Name, &::zorvan::detail::buildControler<Class>)
