#pragma once
// The library's error for a missing (absent or empty) argument of a cipher
// operation; it names the argument.
#include <stdexcept>
#include <string>

namespace arbook::engine {

class ArgumentNullError : public std::invalid_argument {
public:
    explicit ArgumentNullError(std::string paramName)
        : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"),
          paramName_(std::move(paramName)) {}
    const std::string& paramName() const { return paramName_; }

private:
    std::string paramName_;
};

}  // namespace arbook::engine
