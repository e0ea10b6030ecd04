#pragma once
// What a reflected member's type accepts in a content file, worked out once
// from the name reflection gives the type ("float", "List<Topic>", "Camera",
// "EventList<int>"), so a file can be checked without making any instance.
#include <cstdint>
#include <string>
#include <string_view>

namespace arbook::engine {

class TypeInfo;
struct EnumInfo;

enum class ShapeKind {
    Bool,
    Integer,
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Rect,
    Enum,
    ObjectRef,    // a scene object or one of its components: {"ref": id}
    AssetRef,     // {"asset": path}
    TemplateRef,  // {"template": path}
    List,
    Record,
    EventList,
    Unsupported
};

struct FieldShape {
    ShapeKind kind = ShapeKind::Unsupported;
    std::string typeName;
    // Integers: the range the member type holds.
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
    const EnumInfo* enumInfo = nullptr;
    // References: the target type; records: the record type.
    const TypeInfo* type = nullptr;
    const FieldShape* element = nullptr;  // lists
    std::string eventArgument;            // event lists: the argument's type name, empty for none
    std::string unsupportedReason;

    // What a message says is expected: "Vector3 ([x, y, z])".
    std::string expected() const;
};

// Shapes live as long as the program; safe from any thread once registration
// is over.
const FieldShape& shapeOf(std::string_view typeName);

}  // namespace arbook::engine
