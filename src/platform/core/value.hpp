#pragma once
// One value of any type a reflected member can hold, as the scene loader, the
// template copier and the event lists pass them around.
//
// Reading a value as another kind converts only where nothing is lost or the
// loss is the usual one:
//   asFloat / asDouble   from float, double or int (double to float rounds;
//                        a finite double beyond float's range is refused)
//   asVector3            from Vector3 or Vector2 (z = 0)
//   asVector4            from Vector4, Vector3 or Vector2 (missing parts 0)
//   everything else      only from its own kind (no int to bool, no number
//                        to string, no double to int)
// A refused read throws ValueConversionError naming both types.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/math/color.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/math/rect.hpp"
#include "platform/core/math/vector2.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/core/math/vector4.hpp"
#include "platform/core/object.hpp"

namespace arbook::engine {

enum class ValueKind {
    Null,
    Bool,
    Int,
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Rect,
    Object,
    List,
    Record
};

// A conversion that cannot be made. `expected` is the display name of the
// target type, `actual` what was offered ("int", "object reference (Light)"),
// `path` where inside a list or record it failed ("[2].TopicName", or empty).
// Reflection's setters catch it and rethrow a plain ConversionError that names
// the member: "cannot set Topic.TopicName (string) from int".
class ValueConversionError : public ConversionError {
public:
    ValueConversionError(std::string expected, std::string actual, std::string path = {});

    const std::string& expected() const { return expected_; }
    const std::string& actual() const { return actual_; }
    const std::string& path() const { return path_; }
    // The same failure one level further out ("[2]" or ".TopicName").
    ValueConversionError within(std::string_view outerStep) const;

private:
    std::string expected_;
    std::string actual_;
    std::string path_;
};

class Value {
public:
    using List = std::vector<Value>;

    struct ObjectRef {
        ObjectHandle handle;
        // The static type the reference was declared with ("Camera").
        std::string typeName;
        friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.handle == b.handle; }
    };

    struct Field;  // a record's named value, defined below

    // Its special members live in value.cpp, where Field is complete.
    struct Record {
        Record();
        Record(std::string typeName, std::vector<Field> fields);
        Record(const Record&);
        Record(Record&&) noexcept;
        Record& operator=(const Record&);
        Record& operator=(Record&&) noexcept;
        ~Record();

        std::string typeName;
        std::vector<Field> fields;  // in declaration order
        const Value* find(std::string_view name) const;
        friend bool operator==(const Record& a, const Record& b);
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : data_(v) {}
    template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char> &&
             sizeof(I) <= sizeof(std::int64_t) && (std::is_signed_v<I> || sizeof(I) < sizeof(std::int64_t)))
        Value(I v)
        : data_(static_cast<std::int64_t>(v)) {}
    Value(float v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(std::string_view v) : data_(std::string(v)) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(const engine::Vector2& v) : data_(v) {}
    Value(const engine::Vector3& v) : data_(v) {}
    Value(const engine::Vector4& v) : data_(v) {}
    Value(const engine::Quaternion& v) : data_(v) {}
    Value(const engine::Color& v) : data_(v) {}
    Value(const engine::Rect& v) : data_(v) {}
    Value(ObjectRef v) : data_(std::move(v)) {}
    Value(List v) : data_(std::move(v)) {}
    Value(Record v);

    // A reference to `handle`'s object (a null handle is a missing reference)
    // declared as `typeName`.
    static Value object(ObjectHandle handle, std::string typeName = {});
    static Value record(std::string typeName);
    static Value record(std::string typeName, std::vector<Field> fields);

    ValueKind kind() const { return static_cast<ValueKind>(data_.index()); }
    // "bool", "int", "float", "double", "string", "Vector3", "object reference",
    // "list", "record Topic", "null".
    std::string kindName() const;
    bool isNull() const { return kind() == ValueKind::Null; }

    bool asBool() const;
    std::int64_t asInt() const;
    float asFloat() const;
    double asDouble() const;
    const std::string& asString() const;
    engine::Vector2 asVector2() const;
    engine::Vector3 asVector3() const;
    engine::Vector4 asVector4() const;
    engine::Quaternion asQuaternion() const;
    engine::Color asColor() const;
    engine::Rect asRect() const;
    const ObjectRef& asObject() const;
    const List& asList() const;
    const Record& asRecord() const;

    // For messages and default-value text: True, -3, 0.25, "text", (1, 2, 3),
    // RGBA(1, 0, 0, 1), [1, 2], Topic {TopicName: "a"}, object reference
    // (Camera "Main"), missing reference (Camera), null.
    std::string describe() const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    using Data = std::variant<std::monostate, bool, std::int64_t, float, double, std::string, engine::Vector2,
                              engine::Vector3, engine::Vector4, engine::Quaternion, engine::Color,
                              engine::Rect, ObjectRef, List, Record>;
    [[noreturn]] void refuse(std::string_view expected) const;
    Data data_;
};

struct Value::Field {
    std::string name;
    Value value;
    friend bool operator==(const Field&, const Field&) = default;
};

// The display name of a kind as kindName() gives it, without record type.
std::string_view kindName(ValueKind kind);

}  // namespace arbook::engine
