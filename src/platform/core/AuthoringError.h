#pragma once
#include <stdexcept>
#include <string>

namespace Platform {

// Thrown inside the loaders when authored data is wrong; caught at the edge of a load, which then
// logs one line naming the file, the object path and the field, and loads nothing.
// Never escapes a public loading operation.
class AuthoringError : public std::runtime_error {
public:
    explicit AuthoringError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace Platform
