#pragma once
#include <string>
#include <typeinfo>

#include <boost/intrusive_ptr.hpp>

#include "ulk/bstream.h"
#include "zorvan/core/Controler.h"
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
// A class that is only ever read from streams must still be linked in: put
// the line in a source file of the class that the program uses.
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
