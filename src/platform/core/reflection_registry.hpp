#pragma once
// What reflection knows about a type once it is registered: its fields,
// properties and methods, the registry that holds the types and enums, and
// the flags members carry. Registration itself is in reflection.hpp.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/behaviour_phases.hpp"
#include "platform/core/object.hpp"
#include "platform/core/value.hpp"

namespace arbook::engine {

class Routine;
class TypeInfo;
class EventListBase;
template <class T>
class TypeBuilder;

enum class TypeKind { Component, DataAsset, Record, Object, Other };
enum class Scope { Declared, WithBases };

// Private: a private member, not read from scene files and not copied by
// presets (templates still copy it). PrivateSerialized: a private member that
// scenes set all the same; presets skip it too.
enum class MemberFlag : unsigned {
    None = 0,
    Obsolete = 1u << 0,
    HiddenInEditor = 1u << 1,
    Reachable = 1u << 2,
    Private = 1u << 3,
    PrivateSerialized = 1u << 4,
    // A reference the behaviour cannot do without: `arbook check` wants it set
    // on every component of the type that a scene file places.
    Required = 1u << 5,
};
constexpr MemberFlag operator|(MemberFlag a, MemberFlag b) {
    return static_cast<MemberFlag>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasFlag(MemberFlag set, MemberFlag flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

// Where a method's routine goes when the method returns one. Without a sink,
// invoke hands it to the routine starter, on the object it was called on (the
// object model installs one that starts it there); without a starter it is
// dropped, its first step having run.
using RoutineSink = std::function<void(Routine&&)>;
using RoutineStarter = std::function<void(Object& owner, Routine&&)>;
// Returns the starter it replaces.
RoutineStarter setRoutineStarter(RoutineStarter starter);

class MethodInfo;

namespace detail {
void startRoutine(Object& owner, Routine&& routine);
// Throws the ConversionError for an argument the method cannot take.
[[noreturn]] void refuseArgument(const MethodInfo& method, const ValueConversionError& failure);

template <class T>
T* instanceCast(void* instance) {
    if constexpr (std::is_base_of_v<Object, T>) {
        auto* object = static_cast<Object*>(instance);
        if constexpr (requires { static_cast<T*>(object); })
            return static_cast<T*>(object);
        else
            return dynamic_cast<T*>(object);
    } else {
        return static_cast<T*>(instance);
    }
}

template <class T>
void* instanceOf(T* instance) {
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<void*>(static_cast<Object*>(const_cast<std::remove_const_t<T>*>(instance)));
    else
        return static_cast<void*>(const_cast<std::remove_const_t<T>*>(instance));
}
}  // namespace detail

class FieldInfo {
public:
    std::string name;
    std::string typeName;  // for display: "float", "List<Topic>", "Camera", "EventList<int>"
    // The type as the class declares it, where it names a specialisation of
    // typeName ("CustomEvents" for an EventList<HitEventArgs>).
    std::string declaredTypeName;
    std::type_index type{typeid(void)};
    const TypeInfo* owner = nullptr;  // the declaring type
    bool readable = true;
    bool writable = true;
    bool isProperty = false;  // a getter/setter pair rather than a plain field
    bool obsolete = false;
    bool hiddenInEditor = false;
    bool isEventList = false;  // wired through eventList(), never read or set as a value
    // Counts and sizes that size buffers: the most a content file may ask for.
    std::optional<std::int64_t> maximum;
    bool isPublic = true;
    // Scene and asset files may set it: public members and serialised private ones.
    bool serialized = true;
    bool required = false;

    // Event lists read as null.
    Value get(const void* instance) const;
    // Throws ConversionError: "cannot set Topic.TopicName (string) from int".
    void set(void* instance, const Value& value) const;
    // The event list this field holds on `instance`; null for other fields.
    EventListBase* eventList(void* instance) const;
    // Where a plain field lives in `instance`; null for properties.
    const void* address(const void* instance) const { return address_ ? address_(instance) : nullptr; }

    template <class T>
    requires std::is_base_of_v<Object, T> Value get(const T* object)
    const { return get(static_cast<const void*>(detail::instanceOf(object))); }
    template <class T>
    requires(std::is_base_of_v<Object, T> && !std::is_const_v<T>) void set(T* object,
                                                                           const Value& value) const {
        set(detail::instanceOf(object), value);
    }
    template <class T>
    requires(std::is_base_of_v<Object, T> && !std::is_const_v<T>) EventListBase* eventList(T* object) const {
        return eventList(detail::instanceOf(object));
    }

    // The value on a fresh instance of the declaring type, as describe() puts
    // it; empty when that type cannot be made.
    std::string defaultText() const;

    // set() without the member in the message: throws ValueConversionError,
    // for callers that add their own context (records nested in a field).
    void assign(void* instance, const Value& value) const;

private:
    template <class>
    friend class TypeBuilder;
    std::function<Value(const void*)> getter_;
    // Throws ValueConversionError; set() adds the member to the message.
    std::function<void(void*, const Value&)> setter_;
    std::function<EventListBase*(void*)> eventList_;
    std::function<const void*(const void*)> address_;
};

class MethodInfo {
public:
    std::string name;
    int arity = 0;                  // 0 or 1
    std::string parameterTypeName;  // empty without a parameter
    std::type_index parameterType{typeid(void)};
    std::string returnTypeName;       // empty for void
    const TypeInfo* owner = nullptr;  // the declaring type
    bool reachable = false;           // a private method bound on purpose
    bool obsolete = false;
    bool hiddenInEditor = false;
    bool returnsRoutine = false;

    // Calls the method with args.size() == arity arguments. Returns the result
    // when its type maps to a Value, else null (routines always give null and
    // go to `routines`, see RoutineSink). Throws ConversionError when the
    // arguments do not fit: "cannot pass string to Clock.setHour (int)".
    Value invoke(void* instance, std::span<const Value> args, const RoutineSink& routines = {}) const;
    template <class T>
    requires(std::is_base_of_v<Object, T> && !std::is_const_v<T>) Value
        invoke(T* object, std::span<const Value> args, const RoutineSink& routines = {})
    const { return invoke(detail::instanceOf(object), args, routines); }

    // Null when `argument` converts to the parameter type, else why not.
    std::optional<std::string> checkArgument(const Value& argument) const;

private:
    template <class>
    friend class TypeBuilder;
    std::function<Value(void*, std::span<const Value>, const RoutineSink&)> invoker_;
    // Throws ValueConversionError.
    std::function<void(const Value&)> argumentCheck_;
};

class TypeInfo {
public:
    const std::string& simpleName() const { return simpleName_; }
    const std::string& fullName() const { return fullName_; }
    TypeKind kind() const { return kind_; }
    std::type_index type() const { return type_; }

    // Null at the root, or when the base is not registered.
    const TypeInfo* base() const;
    // This type or one derived from `other`.
    bool isA(const TypeInfo* other) const;

    // Objects with a default constructor that is public and not abstract.
    bool canCreate() const { return static_cast<bool>(factory_); }
    // A behaviour made here walks only the frame passes its type declares.
    std::unique_ptr<Object> create() const;
    // For a behaviour type, the frame moments it declares (behaviour_phases.hpp).
    std::uint8_t behaviourPhases() const { return behaviourPhases_; }
    // Records: a default-constructed instance, and its fields as a Value.
    std::shared_ptr<void> createRecord() const;
    Value defaultRecord() const;

    // With bases: the root's fields first, then each derived type's, each in
    // declaration order.
    std::vector<const FieldInfo*> fields(Scope scope = Scope::WithBases) const;
    std::vector<const MethodInfo*> methods(Scope scope = Scope::WithBases) const;
    // Searches this type first, then its bases.
    const FieldInfo* findField(std::string_view name) const;
    const MethodInfo* findMethod(std::string_view name) const;
    // Every method of that name (overloads by arity), this type's first.
    std::vector<const MethodInfo*> findMethods(std::string_view name) const;

    // The plain field's value on a fresh instance of this type, made once on
    // first call (objects through create(), which takes an instance id);
    // empty for properties, event lists, and types that cannot be made.
    std::optional<Value> defaultValue(std::string_view field) const;
    std::string defaultText(std::string_view field) const;

    explicit TypeInfo(std::type_index type) : type_(type) {}
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

private:
    template <class>
    friend class TypeBuilder;
    friend class TypeRegistry;

    std::string simpleName_;
    std::string fullName_;
    TypeKind kind_ = TypeKind::Other;
    std::type_index type_;
    std::optional<std::type_index> base_;
    std::function<std::unique_ptr<Object>()> factory_;
    std::uint8_t behaviourPhases_ = allBehaviourPhases;
    std::function<std::shared_ptr<void>()> recordFactory_;
    std::deque<FieldInfo> fields_;
    std::deque<MethodInfo> methods_;
    mutable std::once_flag defaultsOnce_;
    mutable std::vector<std::pair<std::string, Value>> defaults_;
};

struct EnumInfo {
    std::string name;
    std::type_index type{typeid(void)};
    std::vector<std::pair<std::string, std::int64_t>> entries;  // in registration order

    std::optional<std::string_view> nameOf(std::int64_t value) const;
    std::optional<std::int64_t> valueOf(std::string_view name) const;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();

    const TypeInfo* find(std::type_index type) const;
    template <class T>
    const TypeInfo* find() const {
        return find(std::type_index(typeid(T)));
    }
    // The object's dynamic type.
    const TypeInfo* findFor(const Object& object) const { return find(std::type_index(typeid(object))); }
    // A full name, or a simple name that only one registered type has.
    const TypeInfo* findByName(std::string_view name) const;
    // Sorted by full name.
    std::vector<const TypeInfo*> all() const;

    const EnumInfo* findEnum(std::type_index type) const;
    const EnumInfo* findEnumByName(std::string_view name) const;

    // Registration faults found so far: two types with one full name, a simple
    // name used by several types (findByName then needs the full name), a base
    // that is not registered. Empty when all is well.
    std::vector<std::string> problems() const;

    // Used by the registration macros.
    TypeInfo& addType(std::type_index type, std::string_view fullName);
    void addEnum(EnumInfo info);

    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

private:
    TypeRegistry();
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace arbook::engine
