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
    // From a reference: `source` is the address of the reference itself, so
    // that the call boundary can name the component's field that holds it.
    MissingReferenceError(std::string referenceType, bool assigned, const void* source);

    // The message with the holding field named ("MoonSystem.earth"); what()
    // when this failure did not come from a reference.
    std::string describe(const std::string& field) const;
    const void* source() const { return source_; }

private:
    std::string referenceType_;
    bool assigned_ = false;
    const void* source_ = nullptr;
};

// A value that cannot be converted to the type a member expects.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace arbook::engine
