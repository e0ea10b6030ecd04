/*
 * Works out from a field's type name what kind of value the field takes, and words that
 * expectation for messages. Names are tried in a fixed order: plain values, integers, event lists,
 * lists, registered types, then enums. A name that matches nothing still gives a shape, with the
 * reason it is unsupported. Shapes are cached for the life of the program, so a name looked up
 * before its type is registered keeps that unsupported answer.
 */
#include "platform/scene/field_shape.hpp"

#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/scene/template_copy.hpp"

namespace arbook::engine {

namespace {

// Both bounds are inclusive and held as signed 64-bit values, whatever the type.
struct IntegerRange {
    std::string_view name;
    std::int64_t minimum;
    std::int64_t maximum;
};

template <class I>
constexpr IntegerRange rangeOf(std::string_view name) {
    // Caps the upper bound at what a signed 64-bit value can hold. "byte" gives 0 to 255, but the
    // top of "ulong" does not fit, so its range ends at 9223372036854775807. Comparing as unsigned
    // keeps that large value from turning negative first.
    constexpr auto top = std::numeric_limits<I>::max();
    constexpr std::int64_t maximum =
        static_cast<std::uint64_t>(top) > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
            ? std::numeric_limits<std::int64_t>::max()
            : static_cast<std::int64_t>(top);
    return {name, static_cast<std::int64_t>(std::numeric_limits<I>::min()), maximum};
}

// The names ValueTraits gives the integer types.
constexpr IntegerRange integerRanges[] = {
    rangeOf<std::int8_t>("sbyte"),    rangeOf<std::uint8_t>("byte"),   rangeOf<std::int16_t>("short"),
    rangeOf<std::uint16_t>("ushort"), rangeOf<std::int32_t>("int"),    rangeOf<std::uint32_t>("uint"),
    rangeOf<std::int64_t>("long"),    rangeOf<std::uint64_t>("ulong"),
};

// Returns the text between the prefix and the final '>'. For "List<int>" and "List<" that is 9 - 5
// - 1 = 3 characters from position 5, "int". "List<>" fails the length test and gives an empty
// view, as does any other mismatch. Only the last '>' is removed, so "List<List<int>>" yields
// "List<int>". The view points into name and lives no longer than it.
std::string_view innerOf(std::string_view name, std::string_view prefix) {
    if (name.size() > prefix.size() + 1 && name.substr(0, prefix.size()) == prefix && name.back() == '>')
        return name.substr(prefix.size(), name.size() - prefix.size() - 1);
    return {};
}

// Used only to word the failure: two or more types with this simple name mean it is ambiguous
// rather than unregistered.
std::size_t sharedSimpleNames(std::string_view name) {
    std::size_t count = 0;
    for (const TypeInfo* t : TypeRegistry::instance().all())
        if (t->simpleName() == name) ++count;
    return count;
}

FieldShape build(std::string_view name) {
    FieldShape s;
    s.typeName = std::string(name);
    static const std::pair<std::string_view, ShapeKind> plain[] = {
        {"bool", ShapeKind::Bool},       {"float", ShapeKind::Float},
        {"double", ShapeKind::Double},   {"string", ShapeKind::String},
        {"Vector2", ShapeKind::Vector2}, {"Vector3", ShapeKind::Vector3},
        {"Vector4", ShapeKind::Vector4}, {"Quaternion", ShapeKind::Quaternion},
        {"Color", ShapeKind::Color},     {"Rect", ShapeKind::Rect},
    };
    for (const auto& [plainName, kind] : plain)
        if (name == plainName) {
            s.kind = kind;
            return s;
        }
    for (const IntegerRange& range : integerRanges)
        if (name == range.name) {
            s.kind = ShapeKind::Integer;
            s.minimum = range.minimum;
            s.maximum = range.maximum;
            return s;
        }
    if (name == "EventList") {
        s.kind = ShapeKind::EventList;
        return s;
    }
    // The argument is stored as text and not looked up here, so "EventList<Foo>" is accepted even
    // when Foo is unknown.
    if (auto argument = innerOf(name, "EventList<"); !argument.empty()) {
        s.kind = ShapeKind::EventList;
        s.eventArgument = std::string(argument);
        return s;
    }
    if (auto element = innerOf(name, "List<"); !element.empty()) {
        // Goes back through shapeOf, so nested lists resolve one level at a time and the pointer
        // refers to a cached shape that is never removed.
        s.element = &shapeOf(element);
        if (s.element->kind == ShapeKind::Unsupported || s.element->kind == ShapeKind::EventList) {
            // The element's own reason is passed up, so a list of lists of an unknown type still
            // names the innermost type.
            s.unsupportedReason = s.element->kind == ShapeKind::EventList ? "event lists cannot be listed"
                                                                          : s.element->unsupportedReason;
            return s;
        }
        s.kind = ShapeKind::List;
        return s;
    }
    auto& registry = TypeRegistry::instance();
    if (const TypeInfo* type = registry.findByName(name)) {
        s.type = type;
        const TypeInfo* gameObject = registry.find<GameObject>();
        const TypeInfo* component = registry.find<Component>();
        // The order matters: AssetRef is the fallback for every registered type not caught before
        // it, so Template and the object types must be tested first. The null test on component
        // covers Component not being registered; the other comparisons are simply false against
        // null.
        if (type->kind() == TypeKind::Record)
            s.kind = ShapeKind::Record;
        else if (type == registry.find<Template>())
            s.kind = ShapeKind::TemplateRef;
        else if (type == gameObject || (component && type->isA(component)))
            s.kind = ShapeKind::ObjectRef;
        else
            s.kind = ShapeKind::AssetRef;
        return s;
    }
    if (const EnumInfo* info = registry.findEnumByName(name)) {
        s.kind = ShapeKind::Enum;
        s.enumInfo = info;
        return s;
    }
    s.unsupportedReason = sharedSimpleNames(name) > 1 ? "the type name " + std::string(name) +
                                                            " is shared by several registered types"
                                                      : std::string(name) + " is not a registered type";
    return s;
}

}  // namespace

std::string FieldShape::expected() const {
    switch (kind) {
        case ShapeKind::Vector2:
            return "Vector2 ([x, y])";
        case ShapeKind::Vector3:
            return "Vector3 ([x, y, z])";
        case ShapeKind::Vector4:
            return "Vector4 ([x, y, z, w])";
        case ShapeKind::Quaternion:
            return "Quaternion ([x, y, z, w])";
        case ShapeKind::Color:
            return "Color ([r, g, b, a] or \"#RRGGBB[AA]\")";
        case ShapeKind::Rect:
            return "Rect ({\"x\", \"y\", \"width\", \"height\"})";
        case ShapeKind::Enum: {
            std::string names;
            // Joins the entry names with commas, as in "Mode (one of Off, On)". It relies on
            // build() setting enumInfo whenever the kind is Enum.
            for (const auto& [entry, value] : enumInfo->entries) names += (names.empty() ? "" : ", ") + entry;
            return typeName + " (one of " + names + ")";
        }
        case ShapeKind::ObjectRef:
            return "a reference to " + typeName + " ({\"ref\": id} or null)";
        case ShapeKind::AssetRef:
            return "a " + typeName + " asset ({\"asset\": path} or null)";
        case ShapeKind::TemplateRef:
            return "a template ({\"template\": path} or null)";
        case ShapeKind::List:
            return typeName + " (an array)";
        case ShapeKind::Record:
            return typeName + " (an object of its fields)";
        case ShapeKind::EventList:
            return "an event list ([{\"target\": id, \"method\": name}, ...])";
        default:
            return typeName;
    }
}

const FieldShape& shapeOf(std::string_view typeName) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::unique_ptr<const FieldShape>> shapes;
    {
        // The lock ends with this block. std::mutex is not recursive, so holding it through
        // build() would deadlock when "List<int>" asks for "int".
        std::lock_guard lock(mutex);
        if (auto it = shapes.find(std::string(typeName)); it != shapes.end()) return *it->second;
    }
    // Built unlocked: a list's element shape comes through here too.
    auto made = std::make_unique<const FieldShape>(build(typeName));
    std::lock_guard lock(mutex);
    // Two threads may build the same name at once. try_emplace keeps the shape stored first and
    // the later copy is discarded, so both callers get the same object.
    return *shapes.try_emplace(std::string(typeName), std::move(made)).first->second;
}

}  // namespace arbook::engine
