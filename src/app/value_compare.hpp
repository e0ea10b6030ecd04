#pragma once
// Compares a member's value with the text a session script wrote for it. The
// text is read as the member's own kind: numbers, True/False (or true/false),
// strings as they are, enum names, vectors as "(1, 2, 3)" or "1,2,3", colours
// with or without "RGBA", object references by the object's name (or null).
// Lists and records compare by their text form, as Value::describe() gives it.
#include <string>
#include <string_view>

#include "app/session_script.hpp"
#include "platform/core/fwd.hpp"

namespace arbook::engine {
struct EnumInfo;
}

namespace arbook::runner {

// `~=` holds for numbers and vectors whose parts are this close.
inline constexpr double approxTolerance = 1e-4;

struct MemberComparison {
    bool holds = false;
    // Set when the text cannot be read as the member's kind or OP does not
    // apply to it: "\"abc\" is not a number", "< compares numbers, not strings".
    std::string problem;
};

// `enumType` is the member's enum when it has one; its values read as names.
MemberComparison compareMember(const engine::Value& actual, CompareOp op, std::string_view expected,
                               const engine::EnumInfo* enumType);

}  // namespace arbook::runner
