#pragma once
// The reflection registry: what the scene loader, the template copier, the
// event lists and the editor views know about engine types.
//
// Each type registers itself beside its class, in its .cpp, at global scope
// or inside namespace arbook (or arbook::engine):
//
//   ARBOOK_REGISTER(arbook::SwipeMenu) {
//       t.component().base<Behaviour>()
//        .field("speed", &Self::speed)
//        .property("Value", &Self::value, &Self::setValue)  // no setter: read-only
//        .field("legacy", &Self::legacy, Obsolete)
//        .method("BookOpened", &Self::bookOpened);
//   }
//
// The registered full name is the type's own ("arbook::SwipeMenu").
// Private members: the class names its description a friend with
// ARBOOK_REFLECTION_ACCESS(SwipeMenu) (reflection_fwd.hpp, which headers
// include instead of this one); then the registration may bind them,
// e.g. .method("Hidden", &Self::hidden, Reachable).
//
// Instances are passed as void*: for types derived from Object it must be the
// Object* of the instance (the typed overloads taking T* do that for you), for
// records a pointer to the struct itself.
//
// Registration happens during static initialisation; lookups may come from
// any thread afterwards.
#include <concepts>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/behaviour_phases.hpp"
#include "platform/core/object.hpp"
#include "platform/core/reflection_fwd.hpp"
#include "platform/core/reflection_traits.hpp"
#include "platform/core/type_names.hpp"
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

// What a registration body sees unqualified: the member markers.
struct RegistrationScope {
    using enum MemberFlag;
};

namespace detail {
template <class M>
struct MemberFunction;
#define ARBOOK_MEMBER_FUNCTION(qualifiers, isConstant)     \
    template <class R, class C, class... A>                \
    struct MemberFunction<R (C::*)(A...) qualifiers> {     \
        using Class = C;                                   \
        using Result = R;                                  \
        using Arguments = std::tuple<A...>;                \
        static constexpr std::size_t arity = sizeof...(A); \
        static constexpr bool isConst = isConstant;        \
    }
ARBOOK_MEMBER_FUNCTION(, false);
ARBOOK_MEMBER_FUNCTION(const, true);
ARBOOK_MEMBER_FUNCTION(noexcept, false);
ARBOOK_MEMBER_FUNCTION(const noexcept, true);
#undef ARBOOK_MEMBER_FUNCTION

template <class T>
using Plain = std::remove_cvref_t<T>;
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    TypeBuilder& component() { return objectKind(TypeKind::Component); }
    TypeBuilder& dataAsset() { return objectKind(TypeKind::DataAsset); }
    TypeBuilder& object() { return objectKind(TypeKind::Object); }
    TypeBuilder& record() {
        static_assert(!std::is_base_of_v<Object, T>, "engine objects are not records");
        static_assert(std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>,
                      "a record must be default-constructible and copyable");
        info_.kind_ = TypeKind::Record;
        return *this;
    }

    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "base<B>() needs a base class of T");
        info_.base_ = std::type_index(typeid(B));
        return *this;
    }

    template <class C, class M>
    TypeBuilder& field(std::string name, M C::*member, MemberFlag flags = MemberFlag::None) {
        static_assert(std::is_base_of_v<C, T>, "the field belongs to another type");
        static_assert(!std::is_function_v<M>, "use method() for member functions");
        static_assert(ReflectedValue<M>, "this field type has no ValueTraits");
        FieldInfo& f = addField(std::move(name), typeid(M), flags);
        f.typeName = ValueTraits<M>::typeName();
        if constexpr (requires { ValueTraits<M>::declaredName(); })
            f.declaredTypeName = ValueTraits<M>::declaredName();
        else
            f.declaredTypeName = f.typeName;
        f.address_ = [member](const void* instance) -> const void* {
            const C& object = *detail::instanceCast<T>(const_cast<void*>(instance));
            return &(object.*member);
        };
        if constexpr (ValueTraits<M>::isEventList) {
            f.isEventList = true;
            f.readable = false;
            f.writable = false;
            f.getter_ = [](const void*) { return Value(); };
            f.eventList_ = [member](void* instance) -> EventListBase* {
                C& object = *detail::instanceCast<T>(instance);
                return ValueTraits<M>::asEventList(object.*member);
            };
        } else {
            f.getter_ = [member](const void* instance) {
                const C& object = *detail::instanceCast<T>(const_cast<void*>(instance));
                return ValueTraits<M>::toValue(object.*member);
            };
            if constexpr (std::is_const_v<M>) {
                f.writable = false;
            } else {
                f.setter_ = [member](void* instance, const Value& value) {
                    C& object = *detail::instanceCast<T>(instance);
                    ValueTraits<M>::assign(object.*member, value);
                };
            }
        }
        return *this;
    }

    // The last field added sizes a buffer: content may set it to at most `limit`.
    TypeBuilder& atMost(std::int64_t limit) {
        info_.fields_.back().maximum = limit;
        return *this;
    }

    // Read-only property.
    template <class G>
    requires std::is_member_function_pointer_v<G> TypeBuilder& property(std::string name, G getter,
                                                                        MemberFlag flags = MemberFlag::None) {
        using Get = detail::MemberFunction<G>;
        using V = detail::Plain<typename Get::Result>;
        static_assert(Get::arity == 0, "a getter takes no argument");
        static_assert(ReflectedValue<V>, "this property type has no ValueTraits");
        FieldInfo& f = addField(std::move(name), typeid(V), flags);
        f.typeName = ValueTraits<V>::typeName();
        f.isProperty = true;
        f.writable = false;
        f.getter_ = [getter](const void* instance) {
            auto& object =
                static_cast<typename Get::Class&>(*detail::instanceCast<T>(const_cast<void*>(instance)));
            return ValueTraits<V>::toValue((object.*getter)());
        };
        return *this;
    }

    template <class G, class S>
    requires std::is_member_function_pointer_v<G> && std::is_member_function_pointer_v<S> TypeBuilder&
    property(std::string name, G getter, S setter, MemberFlag flags = MemberFlag::None) {
        using Set = detail::MemberFunction<S>;
        using V = detail::Plain<typename detail::MemberFunction<G>::Result>;
        static_assert(Set::arity == 1, "a setter takes one argument");
        static_assert(std::is_same_v<detail::Plain<std::tuple_element_t<0, typename Set::Arguments>>, V>,
                      "getter and setter disagree on the type");
        property(std::move(name), getter, flags);
        FieldInfo& f = info_.fields_.back();
        f.writable = true;
        f.setter_ = [getter, setter](void* instance, const Value& value) {
            auto& object = static_cast<typename Set::Class&>(*detail::instanceCast<T>(instance));
            // Starting from the current value keeps the fields a record value
            // leaves out.
            V current = (object.*getter)();
            ValueTraits<V>::assign(current, value);
            (object.*setter)(std::move(current));
        };
        return *this;
    }

    template <class M>
    requires std::is_member_function_pointer_v<M> TypeBuilder& method(std::string name, M method,
                                                                      MemberFlag flags = MemberFlag::None) {
        using Fn = detail::MemberFunction<M>;
        using C = typename Fn::Class;
        using R = typename Fn::Result;
        static_assert(std::is_base_of_v<C, T>, "the method belongs to another type");
        static_assert(Fn::arity <= 1, "reflected methods take at most one argument");
        info_.methods_.emplace_back();
        MethodInfo& m = info_.methods_.back();
        m.name = std::move(name);
        m.owner = &info_;
        m.arity = static_cast<int>(Fn::arity);
        m.reachable = hasFlag(flags, MemberFlag::Reachable);
        m.obsolete = hasFlag(flags, MemberFlag::Obsolete);
        m.hiddenInEditor = hasFlag(flags, MemberFlag::HiddenInEditor);
        constexpr bool routine = std::is_same_v<detail::Plain<R>, Routine>;
        m.returnsRoutine = routine;
        if constexpr (routine)
            m.returnTypeName = "Routine";
        else if constexpr (ReflectedValue<detail::Plain<R>>)
            m.returnTypeName = ValueTraits<detail::Plain<R>>::typeName();

        if constexpr (Fn::arity == 1) {
            using P = detail::Plain<std::tuple_element_t<0, typename Fn::Arguments>>;
            static_assert(ReflectedValue<P> && !ValueTraits<P>::isEventList,
                          "this parameter type has no ValueTraits");
            m.parameterType = std::type_index(typeid(P));
            m.parameterTypeName = ValueTraits<P>::typeName();
            m.argumentCheck_ = [](const Value& value) {
                P probe{};
                ValueTraits<P>::assign(probe, value);
            };
            using Declared = std::tuple_element_t<0, typename Fn::Arguments>;
            m.invoker_ = [method, &m](void* instance, std::span<const Value> args,
                                      const RoutineSink& routines) {
                P argument{};
                try {
                    ValueTraits<P>::assign(argument, args[0]);
                } catch (const ValueConversionError& e) {
                    detail::refuseArgument(m, e);
                }
                C& object = *detail::instanceCast<T>(instance);
                return callAndWrap<R>(instance, routines, [&]() -> R {
                    return (object.*method)(static_cast<Declared>(argument));
                });
            };
        } else {
            m.invoker_ = [method](void* instance, std::span<const Value>, const RoutineSink& routines) {
                C& object = *detail::instanceCast<T>(instance);
                return callAndWrap<R>(instance, routines, [&]() -> R { return (object.*method)(); });
            };
        }
        return *this;
    }

    // Sets the factories; called once the description has run.
    void finish() {
        info_.behaviourPhases_ = behaviourPhasesOf<T>();
        if constexpr (std::is_base_of_v<Object, T> && std::is_default_constructible_v<T> &&
                      !std::is_abstract_v<T>)
            info_.factory_ = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
        if constexpr (!std::is_base_of_v<Object, T> && std::is_default_constructible_v<T>)
            if (info_.kind_ == TypeKind::Record)
                info_.recordFactory_ = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
    }

private:
    TypeBuilder& objectKind(TypeKind kind) {
        static_assert(std::is_base_of_v<Object, T>, "components, data assets and objects derive from Object");
        info_.kind_ = kind;
        return *this;
    }

    FieldInfo& addField(std::string name, const std::type_info& type, MemberFlag flags) {
        info_.fields_.emplace_back();
        FieldInfo& f = info_.fields_.back();
        f.name = std::move(name);
        f.type = std::type_index(type);
        f.owner = &info_;
        f.obsolete = hasFlag(flags, MemberFlag::Obsolete);
        f.hiddenInEditor = hasFlag(flags, MemberFlag::HiddenInEditor);
        f.isPublic = !hasFlag(flags, MemberFlag::Private) && !hasFlag(flags, MemberFlag::PrivateSerialized);
        f.serialized = !hasFlag(flags, MemberFlag::Private);
        f.required = hasFlag(flags, MemberFlag::Required);
        return f;
    }

    template <class R, class Call>
    static Value callAndWrap(void* instance, const RoutineSink& routines, Call&& call) {
        using Result = detail::Plain<R>;
        if constexpr (std::is_void_v<R>) {
            call();
            return Value();
        } else if constexpr (std::is_same_v<Result, Routine>) {
            Result routine = call();
            if (routines)
                routines(std::move(routine));
            else if constexpr (std::is_base_of_v<Object, T>)
                detail::startRoutine(*static_cast<Object*>(instance), std::move(routine));
            return Value();
        } else if constexpr (ReflectedValue<Result> && !ValueTraits<Result>::isEventList) {
            return ValueTraits<Result>::toValue(call());
        } else {
            call();
            return Value();
        }
    }

    TypeInfo& info_;
};

// A type's description; the registration macro defines describe() for one T.
template <class T>
struct TypeDescription : RegistrationScope {
    // The registered type, for `&Self::member` in a registration body.
    using Self = T;
    static void describe(TypeBuilder<T>& t);
};

namespace detail {
template <class T>
struct Registrar {
    explicit Registrar(void (*describe)(TypeBuilder<T>&)) {
        const std::string fullName = fullTypeName(typeid(T));
        TypeBuilder<T> builder(TypeRegistry::instance().addType(std::type_index(typeid(T)), fullName));
        describe(builder);
        builder.finish();
    }
};

template <class E>
struct EnumRegistrar {
    EnumRegistrar(const char* name, std::initializer_list<std::pair<const char*, E>> entries) {
        EnumInfo info;
        info.name = name;
        info.type = std::type_index(typeid(E));
        for (const auto& [entryName, value] : entries)
            info.entries.emplace_back(
                entryName, static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value)));
        TypeRegistry::instance().addEnum(std::move(info));
    }
};
}  // namespace detail

}  // namespace arbook::engine

#define ARBOOK_REFLECTION_CONCAT2(a, b) a##b
#define ARBOOK_REFLECTION_CONCAT(a, b) ARBOOK_REFLECTION_CONCAT2(a, b)

// Registers Type under its full name; the block that follows describes it
// through `t`, a TypeBuilder<Type>.
// The full name is the type's own, namespaces included.
#define ARBOOK_REGISTER(Type)                                                                         \
    template <>                                                                                       \
    void arbook::engine::TypeDescription<Type>::describe(::arbook::engine::TypeBuilder<Type>& t);     \
    [[maybe_unused]] static const ::arbook::engine::detail::Registrar<Type> ARBOOK_REFLECTION_CONCAT( \
        arbookTypeRegistrar, __COUNTER__){&::arbook::engine::TypeDescription<Type>::describe};        \
    template <>                                                                                       \
    void arbook::engine::TypeDescription<Type>::describe(                                             \
        [[maybe_unused]] ::arbook::engine::TypeBuilder<Type>& t)

// ARBOOK_ENUM(Mode, "Mode", {{"Idle", Mode::Idle}, {"Busy", Mode::Busy}});
#define ARBOOK_ENUM(Type, name, ...)                                                                      \
    [[maybe_unused]] static const ::arbook::engine::detail::EnumRegistrar<Type> ARBOOK_REFLECTION_CONCAT( \
        arbookEnumRegistrar, __COUNTER__)(name, __VA_ARGS__)
