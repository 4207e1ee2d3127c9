#pragma once
#include <stdexcept>
#include <string>

namespace ovo {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : std::runtime_error(text) {}
};

// A resource the toolkit needs cannot be opened.
class InitializeError : public Error {
public:
    explicit InitializeError(const std::string& text) : Error(text) {}
};

}  // namespace ovo
