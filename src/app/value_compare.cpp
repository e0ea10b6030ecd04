/*
 * Tests a value against an operator and the text written for it, and answers with either a verdict
 * or the reason the test makes no sense. compareMember picks the path by the value's kind. Single
 * numbers end in ordered, kinds made of several numbers go part by part through compareParts, and
 * whatever can only be the same or different ends in equality. No state is kept between calls, and
 * bad text comes back as a problem instead of an exception raised here.
 */
#include "app/value_compare.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/message_text.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/text_lines.hpp"

namespace arbook::runner {
namespace {

using engine::inQuotes;

using engine::Value;
using engine::ValueKind;

using engine::text_lines::trim;

using engine::text_lines::withoutPlus;

// Blanks go first, so that a plus sign behind them stands at the front when withoutPlus looks for
// it.
std::optional<double> parseNumber(std::string_view text) {
    return engine::text_lines::finiteNumber<double>(withoutPlus(trim(text)));
}

// An empty result is not yet a refusal for an Int member: compareMember then tries the text as a
// fraction.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    return engine::text_lines::number<std::int64_t>(withoutPlus(trim(text)));
}

// "(1, 2, 3)", "1,2,3", "RGBA(1, 0, 0, 1)" or "(x:0, y:0, width:2, height:1)".
std::optional<std::vector<double>> parseNumbers(std::string_view text) {
    // Peels from the outside in: "RGBA(1, 0, 0, 1)" becomes "(1, 0, 0, 1)", then "1, 0, 0, 1".
    // Text without the prefix or the brackets passes through unchanged.
    text = trim(text);
    if (text.substr(0, 4) == "RGBA") text = trim(text.substr(4));
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = text.substr(1, text.size() - 2);
    std::vector<double> numbers;
    while (true) {
        // Without a further comma this is npos, and substr then takes all the text that is left as
        // the last part.
        const std::size_t comma = text.find(',');
        std::string_view part = text.substr(0, comma);
        // Labels are dropped unread, so "x:0" gives 0 and only the order of the parts decides
        // which number is which.
        if (const std::size_t colon = part.find(':'); colon != std::string_view::npos)
            part = part.substr(colon + 1);
        auto number = parseNumber(part);
        // One unreadable part spoils the whole text; a shorter list must not pass for a complete
        // one.
        if (!number) return std::nullopt;
        numbers.push_back(*number);
        if (comma == std::string_view::npos) break;
        text = text.substr(comma + 1);
    }
    return numbers;
}

// By the rules of floating point, a NaN on either side fails each of these tests except NotEqual,
// which then holds.
bool ordered(double a, double b, CompareOp op) {
    switch (op) {
        case CompareOp::Equal:
            return a == b;
        case CompareOp::NotEqual:
            return a != b;
        case CompareOp::Less:
            return a < b;
        case CompareOp::Greater:
            return a > b;
        case CompareOp::Approx:
            // The bound itself counts as close: against 1, the value 1.00005 holds and 1.001 does
            // not.
            return std::fabs(a - b) <= approxTolerance;
    }
    return false;
}

std::string_view opText(CompareOp op) {
    switch (op) {
        case CompareOp::Equal:
            return "==";
        case CompareOp::NotEqual:
            return "!=";
        case CompareOp::Less:
            return "<";
        case CompareOp::Greater:
            return ">";
        case CompareOp::Approx:
            return "~=";
    }
    return "?";
}

// A refusal also leaves holds false, so a caller has to look at problem to tell it from a
// comparison that simply failed.
MemberComparison refused(std::string problem) { return {false, std::move(problem)}; }

// Applies the operator to a sameness the caller has already worked out. Operators that need an
// order or a distance are refused, whatever the value of equal.
MemberComparison equality(bool equal, CompareOp op, std::string_view kindName) {
    if (op == CompareOp::Equal) return {equal, {}};
    if (op == CompareOp::NotEqual) return {!equal, {}};
    const char* what =
        op == CompareOp::Approx ? " compares numbers and vectors, not " : " compares numbers, not ";
    return refused(std::string(opText(op)) + what + std::string(kindName));
}

// compareParts pairs these with the numbers in the text by index, so the order here fixes the
// order a script must write: a Rect is x, y, width, height. Other kinds give an empty list.
std::vector<double> partsOf(const Value& value) {
    switch (value.kind()) {
        case ValueKind::Vector2: {
            auto v = value.asVector2();
            return {v.x, v.y};
        }
        case ValueKind::Vector3: {
            auto v = value.asVector3();
            return {v.x, v.y, v.z};
        }
        case ValueKind::Vector4: {
            auto v = value.asVector4();
            return {v.x, v.y, v.z, v.w};
        }
        case ValueKind::Quaternion: {
            auto q = value.asQuaternion();
            return {q.x, q.y, q.z, q.w};
        }
        case ValueKind::Color: {
            auto c = value.asColor();
            return {c.r, c.g, c.b, c.a};
        }
        case ValueKind::Rect: {
            auto r = value.asRect();
            return {r.x, r.y, r.width, r.height};
        }
        default:
            return {};
    }
}

MemberComparison compareParts(const Value& actual, CompareOp op, std::string_view expected) {
    const std::vector<double> have = partsOf(actual);
    auto want = parseNumbers(expected);
    // A colour's alpha may be left out, as in RGB(1, 0, 0).
    if (want && actual.kind() == ValueKind::Color && want->size() == 3) want->push_back(1.0);
    // The count must match exactly: "(1, 2)" is refused for a Vector3. This comes before the
    // operator check, so unreadable text is reported first even with < or >.
    if (!want || want->size() != have.size())
        return refused(inQuotes(expected) + " is not a " + actual.kindName() + " (" +
                       std::to_string(have.size()) + " numbers)");
    if (op == CompareOp::Less || op == CompareOp::Greater)
        return refused(std::string(opText(op)) + " compares numbers, not " + actual.kindName());
    // NotEqual is tested as Equal here and turned round at the end.
    const CompareOp partOp = op == CompareOp::Approx ? CompareOp::Approx : CompareOp::Equal;
    bool all = true;
    for (std::size_t i = 0; i < have.size(); ++i)
        // The member's parts are floats: compare with the text read as float.
        all = all && ordered(have[i], static_cast<float>((*want)[i]), partOp);
    // One differing part is enough for NotEqual: (1, 2) against "(1, 3)" makes all false, so !=
    // holds.
    return {op == CompareOp::NotEqual ? !all : all, {}};
}

// Lists the names for the refusal message, so the script's writer sees what would have been
// accepted.
std::string enumNames(const engine::EnumInfo& info) {
    std::string out;
    for (const auto& [name, value] : info.entries) out += (out.empty() ? "" : ", ") + name;
    return out;
}

MemberComparison compareEnum(const Value& actual, CompareOp op, std::string_view expected,
                             const engine::EnumInfo& info) {
    // A name is tried before a number, so both the name and its numeric value are accepted for the
    // same entry.
    std::optional<std::int64_t> want = info.valueOf(trim(expected));
    if (!want) want = parseInteger(expected);
    if (!want)
        return refused(info.name + " has no value " + inQuotes(expected) + " (" + enumNames(info) + ")");
    // The member may hold its enum as a number or as a name; both are brought to the number before
    // comparing. A held name that the enum lacks gives no number, which counts as unequal, so !=
    // holds for it.
    std::optional<std::int64_t> have =
        actual.kind() == ValueKind::Int ? std::optional(actual.asInt()) : info.valueOf(actual.asString());
    return equality(have && *have == *want, op, info.name);
}

MemberComparison compareObject(const Value& actual, CompareOp op, std::string_view expected) {
    // No handle and a handle whose object is gone both count as null.
    const auto& handle = actual.asObject().handle;
    const engine::Object* target = handle ? handle->object : nullptr;
    const std::string_view want = trim(expected);
    // These words are taken as the null reference before names are looked at. With a null target,
    // any other text is unequal.
    if (want == "null" || want == "None") return equality(target == nullptr, op, "object references");
    return equality(target && target->name() == want, op, "object references");
}

}  // namespace

MemberComparison compareMember(const Value& actual, CompareOp op, std::string_view expected,
                               const engine::EnumInfo* enumType) {
    // Must come before the switch, or an enum held as Int or String would be compared as a plain
    // number or string and its names would not be understood.
    if (enumType && (actual.kind() == ValueKind::String || actual.kind() == ValueKind::Int))
        return compareEnum(actual, op, expected, *enumType);

    switch (actual.kind()) {
        case ValueKind::Null: {
            const std::string_view want = trim(expected);
            return equality(want == "null" || want == "None", op, "null");
        }
        case ValueKind::Bool: {
            const std::string_view want = trim(expected);
            const bool isTrue = want == "True" || want == "true";
            // Any other spelling is refused, so past this point a false isTrue means the text said
            // false.
            if (!isTrue && want != "False" && want != "false")
                return refused(inQuotes(expected) + " is not True or False");
            return equality(actual.asBool() == isTrue, op, "bool");
        }
        case ValueKind::Int: {
            // Whole numbers stay integers, because a double cannot tell 9007199254740993 from
            // 9007199254740992.
            if (auto whole = parseInteger(expected)) {
                const std::int64_t have = actual.asInt();
                if (op == CompareOp::Less) return {have < *whole, {}};
                if (op == CompareOp::Greater) return {have > *whole, {}};
                if (op == CompareOp::NotEqual) return {have != *whole, {}};
                // Serves Equal and Approx alike: two different whole numbers are at least 1 apart,
                // far beyond the tolerance.
                return {have == *whole, {}};
            }
            // Text with a fraction still makes sense for an Int: 3 < 3.5 holds.
            if (auto number = parseNumber(expected))
                return {ordered(static_cast<double>(actual.asInt()), *number, op), {}};
            return refused(inQuotes(expected) + " is not a number");
        }
        case ValueKind::Float: {
            auto number = parseNumber(expected);
            if (!number) return refused(inQuotes(expected) + " is not a number");
            // The text is narrowed to float first: a member holding 0.1f is not equal to the
            // double 0.1, but it is equal to "0.1" read as float.
            return {ordered(actual.asFloat(), static_cast<float>(*number), op), {}};
        }
        case ValueKind::Double: {
            auto number = parseNumber(expected);
            if (!number) return refused(inQuotes(expected) + " is not a number");
            return {ordered(actual.asDouble(), *number, op), {}};
        }
        case ValueKind::String:
            // The text is not trimmed here, so blanks at either end count.
            return equality(actual.asString() == expected, op, "strings");
        case ValueKind::Vector2:
        case ValueKind::Vector3:
        case ValueKind::Vector4:
        case ValueKind::Quaternion:
        case ValueKind::Color:
        case ValueKind::Rect:
            return compareParts(actual, op, expected);
        case ValueKind::Object:
            return compareObject(actual, op, expected);
        case ValueKind::List:
        case ValueKind::Record:
            return equality(actual.describe() == expected, op, actual.kindName());
    }
    return refused("cannot compare " + actual.kindName());
}

}  // namespace arbook::runner
