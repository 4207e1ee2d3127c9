/*
 * Cuts a name after its last slash or backslash, then at a NUL: "x/y\b.rec" gives "b.rec", "x/"
 * gives "".
 */
#include "zorvan/app/PlainName.h"

namespace zorvan {

std::string plainName(const std::string& name) {
    const size_t cut = name.find_last_of("/\\");
    std::string plain = cut == std::string::npos ? name : name.substr(cut + 1);
    const size_t nul = plain.find('\0');
    if (nul != std::string::npos) plain.resize(nul);
    if (plain == "." || plain == "..") plain.clear();
    return plain;
}

}  // namespace zorvan
