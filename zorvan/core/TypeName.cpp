#include "zorvan/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace zorvan {

namespace {
// Built on first use: registrars in other translation units may run first.
std::map<std::type_index, std::string>& names() {
    static std::map<std::type_index, std::string> table;
    return table;
}
}  // namespace

void registerTypeName(const std::type_info& type, const std::string& name) { names()[type] = name; }

const std::string* findTypeName(const std::type_info& type) {
    auto it = names().find(type);
    return it == names().end() ? nullptr : &it->second;
}

std::string getTypeName(const std::type_info& type) {
    if (const std::string* name = findTypeName(type)) return *name;
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    return std::string("class ") + (status == 0 && demangled ? demangled.get() : type.name());
}

}  // namespace zorvan
