#pragma once
#include <string>
#include <typeindex>
#include <typeinfo>

namespace zorvan {

// Names of classes as streams and status lines carry them ("class
// zorvan::Player"). They are fixed text registered per class, never the
// compiler's own type names, which differ between compilers.
void registerTypeName(const std::type_info& type, const std::string& name);

// The registered name, or null when the class has none.
const std::string* findTypeName(const std::type_info& type);

// The registered name; for a class without one, a readable stand-in for
// error and debug texts only (never written into a stream).
std::string getTypeName(const std::type_info& type);

template <typename T>
std::string getTypeName() {
    return getTypeName(typeid(T));
}

namespace detail {
struct TypeNameRegistrar {
    TypeNameRegistrar(const std::type_info& type, const char* name) { registerTypeName(type, name); }
};
}  // namespace detail

}  // namespace zorvan

#define ZORVAN_CAT_INNER(a, b) a##b
#define ZORVAN_CAT(a, b) ZORVAN_CAT_INNER(a, b)

// Gives a class that is never read from an object stream (an interface, a
// particle) its name for error texts, describe and the pool status lines.
#define ZORVAN_REGISTER_TYPE_NAME(Class, Name)                                          \
    static const ::zorvan::detail::TypeNameRegistrar ZORVAN_CAT(zorvanTypeName_, __COUNTER__)( \
        typeid(Class), Name)
