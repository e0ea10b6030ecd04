/*
 * Builds, reads, compares and prints values that hold one of a fixed set of kinds. The kind is the
 * index of the variant's active alternative, so ValueKind and the variant's type list must keep
 * the same order. Each as... reader tests the stored kind and either returns the content, widens
 * it, or ends in refuse, which throws an error naming both types. Code that walks lists or records
 * can add its position to such an error with within. describe takes the other way out: it turns
 * any content into text and calls itself for nested values.
 */
#include "platform/core/value.hpp"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace arbook::engine {

namespace {

// Gives the shortest text that reads back as the same value of type T. Passing a float on as a
// float matters: 0.1f prints as 0.1, while widened to double it would print as
// 0.10000000149011612.
template <class T>
std::string number(T value) {
    if constexpr (std::is_floating_point_v<T>) {
        // to_chars would spell these cases "nan" and "inf", so they are handled before it.
        if (std::isnan(value)) return "NaN";
        if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    }
    // An int64 needs at most 20 characters and a shortest-form double 24, so the conversion fits
    // and its error code is not consulted.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string tuple(std::string_view prefix, std::initializer_list<float> parts) {
    std::string out(prefix);
    out += '(';
    bool first = true;
    for (float part : parts) {
        if (!first) out += ", ";
        first = false;
        out += number(part);
    }
    out += ')';
    return out;
}

// Escapes only the quote and the backslash, so a"b becomes "a\"b". Line breaks and other control
// characters pass through unchanged.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// Tells three cases apart: no handle gives "null reference", a handle whose object is gone gives
// "missing reference", and a live object gives its own type and name. The first two fall back on
// the declared type, as there is no object left to ask.
std::string describeObject(const Value::ObjectRef& ref) {
    Object* target = ref.handle ? ref.handle->object : nullptr;
    if (!target) {
        std::string out = ref.handle ? "missing reference" : "null reference";
        if (!ref.typeName.empty()) out += " (" + ref.typeName + ")";
        return out;
    }
    return "object reference (" + std::string(target->typeName()) + " " + quoted(target->name()) + ")";
}

}  // namespace

// The base class is initialised first, so the message is put together from the three strings
// before the members move them away.
ValueConversionError::ValueConversionError(std::string expected, std::string actual, std::string path)
    : ConversionError("cannot convert " + actual + " to " + expected + (path.empty() ? "" : " at " + path)),
      expected_(std::move(expected)),
      actual_(std::move(actual)),
      path_(std::move(path)) {}

// Puts the outer step in front: a failure at ".TopicName" passed through within("[2]") becomes
// "[2].TopicName". A new error is built so that its message carries the longer path too.
ValueConversionError ValueConversionError::within(std::string_view outerStep) const {
    return ValueConversionError(expected_, actual_, std::string(outerStep) + path_);
}

Value::Record::Record() = default;
Value::Record::Record(std::string typeName, std::vector<Field> fields)
    : typeName(std::move(typeName)), fields(std::move(fields)) {}
Value::Record::Record(const Record&) = default;
Value::Record::Record(Record&&) noexcept = default;
Value::Record& Value::Record::operator=(const Record&) = default;
Value::Record& Value::Record::operator=(Record&&) noexcept = default;
Value::Record::~Record() = default;

// Searches in field order, so the first of two fields with the same name wins. The pointer leads
// into fields and is invalid once that vector grows or the record goes away.
const Value* Value::Record::find(std::string_view name) const {
    for (const auto& [fieldName, value] : fields)
        if (fieldName == name) return &value;
    return nullptr;
}

Value Value::object(ObjectHandle handle, std::string typeName) {
    return Value(ObjectRef{std::move(handle), std::move(typeName)});
}

// Fields are compared in order: {a: 1, b: 2} and {b: 2, a: 1} are different records.
bool operator==(const Value::Record& a, const Value::Record& b) {
    return a.typeName == b.typeName && a.fields == b.fields;
}

Value::Value(Record v) : data_(std::move(v)) {}

Value Value::record(std::string typeName) { return Value(Record{std::move(typeName), {}}); }

Value Value::record(std::string typeName, std::vector<Field> fields) {
    return Value(Record{std::move(typeName), std::move(fields)});
}

std::string_view kindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Null:
            return "null";
        case ValueKind::Bool:
            return "bool";
        case ValueKind::Int:
            return "int";
        case ValueKind::Float:
            return "float";
        case ValueKind::Double:
            return "double";
        case ValueKind::String:
            return "string";
        case ValueKind::Vector2:
            return "Vector2";
        case ValueKind::Vector3:
            return "Vector3";
        case ValueKind::Vector4:
            return "Vector4";
        case ValueKind::Quaternion:
            return "Quaternion";
        case ValueKind::Color:
            return "Color";
        case ValueKind::Rect:
            return "Rect";
        case ValueKind::Object:
            return "object reference";
        case ValueKind::List:
            return "list";
        case ValueKind::Record:
            return "record";
    }
    // Reached only by a number that matches no enumerator.
    return "unknown";
}

std::string Value::kindName() const {
    if (kind() == ValueKind::Record) {
        const auto& type = std::get<Record>(data_).typeName;
        return type.empty() ? "record" : "record " + type;
    }
    return std::string(engine::kindName(kind()));
}

// Never returns, which is why the readers may end with this call and have no return after it. The
// path stays empty here, because a single value does not know where it sits in a list or record.
void Value::refuse(std::string_view expected) const {
    throw ValueConversionError(std::string(expected), kindName());
}

bool Value::asBool() const {
    if (auto* v = std::get_if<bool>(&data_)) return *v;
    refuse("bool");
}

std::int64_t Value::asInt() const {
    if (auto* v = std::get_if<std::int64_t>(&data_)) return *v;
    refuse("int");
}

float Value::asFloat() const {
    switch (kind()) {
        case ValueKind::Float:
            return std::get<float>(data_);
        case ValueKind::Int:
            // Integers beyond 24 significant bits are rounded without an error: 16777217 becomes
            // 16777216.
            return static_cast<float>(std::get<std::int64_t>(data_));
        case ValueKind::Double: {
            double d = std::get<double>(data_);
            // Only finite doubles are refused: 1e39 throws with "double 1e+39 (out of range)",
            // while NaN and the infinities have float counterparts and pass. The test has to
            // precede the cast, whose result is undefined for a value out of range.
            if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
                throw ValueConversionError("float", "double " + number(d) + " (out of range)");
            return static_cast<float>(d);
        }
        default:
            refuse("float");
    }
}

double Value::asDouble() const {
    switch (kind()) {
        case ValueKind::Double:
            return std::get<double>(data_);
        case ValueKind::Float:
            return static_cast<double>(std::get<float>(data_));
        case ValueKind::Int:
            // Exact up to 2^53 in magnitude. Beyond it neighbours can merge: 9007199254740993
            // becomes 9007199254740992.
            return static_cast<double>(std::get<std::int64_t>(data_));
        default:
            refuse("double");
    }
}

// Returns a reference into this value, as do asObject, asList and asRecord. It must not outlive
// the value or an assignment to it.
const std::string& Value::asString() const {
    if (auto* v = std::get_if<std::string>(&data_)) return *v;
    refuse("string");
}

engine::Vector2 Value::asVector2() const {
    if (auto* v = std::get_if<engine::Vector2>(&data_)) return *v;
    refuse("Vector2");
}

// Vectors only widen: (1, 2) reads as (1, 2, 0), but a Vector3 is refused by asVector2, since z
// would be lost.
engine::Vector3 Value::asVector3() const {
    if (auto* v = std::get_if<engine::Vector3>(&data_)) return *v;
    if (auto* v = std::get_if<engine::Vector2>(&data_)) return {v->x, v->y, 0.0f};
    refuse("Vector3");
}

engine::Vector4 Value::asVector4() const {
    if (auto* v = std::get_if<engine::Vector4>(&data_)) return *v;
    if (auto* v = std::get_if<engine::Vector3>(&data_)) return {v->x, v->y, v->z, 0.0f};
    if (auto* v = std::get_if<engine::Vector2>(&data_)) return {v->x, v->y, 0.0f, 0.0f};
    refuse("Vector4");
}

engine::Quaternion Value::asQuaternion() const {
    if (auto* v = std::get_if<engine::Quaternion>(&data_)) return *v;
    refuse("Quaternion");
}

// Four matching floats are not enough: a Vector4 is refused here, just as a Color is refused by
// asVector4.
engine::Color Value::asColor() const {
    if (auto* v = std::get_if<engine::Color>(&data_)) return *v;
    refuse("Color");
}

engine::Rect Value::asRect() const {
    if (auto* v = std::get_if<engine::Rect>(&data_)) return *v;
    refuse("Rect");
}

const Value::ObjectRef& Value::asObject() const {
    if (auto* v = std::get_if<ObjectRef>(&data_)) return *v;
    refuse("object reference");
}

const Value::List& Value::asList() const {
    if (auto* v = std::get_if<List>(&data_)) return *v;
    refuse("list");
}

const Value::Record& Value::asRecord() const {
    if (auto* v = std::get_if<Record>(&data_)) return *v;
    refuse("record");
}

std::string Value::describe() const {
    switch (kind()) {
        case ValueKind::Null:
            return "null";
        case ValueKind::Bool:
            return std::get<bool>(data_) ? "True" : "False";
        case ValueKind::Int:
            return number(std::get<std::int64_t>(data_));
        case ValueKind::Float:
            return number(std::get<float>(data_));
        case ValueKind::Double:
            return number(std::get<double>(data_));
        case ValueKind::String:
            return quoted(std::get<std::string>(data_));
        case ValueKind::Vector2: {
            auto& v = std::get<engine::Vector2>(data_);
            return tuple("", {v.x, v.y});
        }
        case ValueKind::Vector3: {
            auto& v = std::get<engine::Vector3>(data_);
            return tuple("", {v.x, v.y, v.z});
        }
        case ValueKind::Vector4: {
            auto& v = std::get<engine::Vector4>(data_);
            return tuple("", {v.x, v.y, v.z, v.w});
        }
        case ValueKind::Quaternion: {
            auto& q = std::get<engine::Quaternion>(data_);
            return tuple("", {q.x, q.y, q.z, q.w});
        }
        case ValueKind::Color: {
            auto& c = std::get<engine::Color>(data_);
            return tuple("RGBA", {c.r, c.g, c.b, c.a});
        }
        case ValueKind::Rect: {
            auto& r = std::get<engine::Rect>(data_);
            return "(x:" + number(r.x) + ", y:" + number(r.y) + ", width:" + number(r.width) +
                   ", height:" + number(r.height) + ")";
        }
        case ValueKind::Object:
            // Prints only the object's type and name and does not go into its members, so objects
            // that refer to each other cause no endless recursion.
            return describeObject(std::get<ObjectRef>(data_));
        case ValueKind::List: {
            std::string out = "[";
            bool first = true;
            for (const auto& item : std::get<List>(data_)) {
                if (!first) out += ", ";
                first = false;
                // Strings inside a list keep their quotes, so ["1", 1] shows which item is text.
                out += item.describe();
            }
            return out + "]";
        }
        case ValueKind::Record: {
            const auto& record = std::get<Record>(data_);
            std::string out = record.typeName.empty() ? "{" : record.typeName + " {";
            bool first = true;
            for (const auto& [name, value] : record.fields) {
                if (!first) out += ", ";
                first = false;
                out += name + ": " + value.describe();
            }
            return out + "}";
        }
    }
    // Every ValueKind returns above. This covers a variant left without a value by an exception,
    // whose index matches no kind.
    return {};
}

}  // namespace arbook::engine
