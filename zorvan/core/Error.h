#pragma once
#include <stdexcept>
#include <string>

namespace zorvan {

// Every failure of the game core and of the foundation classes it owns.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : std::runtime_error(text) {}
};

// Failures of the protocol and connection code only; a separate type so that
// callers can tell network failures apart.
class NetworkError : public std::runtime_error {
public:
    explicit NetworkError(const std::string& text) : std::runtime_error(text) {}
};

[[noreturn]] void throwError(const std::string& text);

}  // namespace zorvan
