#pragma once
// The engine's own failures. Behaviours never catch these: the call boundary
// around every engine-to-component call does (see call_boundary.hpp).
#include <stdexcept>
#include <string>

namespace arbook::engine {

// Using a reference whose target was destroyed or never set.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value that cannot be converted to the type a member expects.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace arbook::engine
