/*
 * Fills in one TypeInfo from C++ member pointers, so that code holding just a void* and a Value
 * can read, write and call members of T. The kind, base, field, property and method calls write
 * straight into that TypeInfo and return the builder for chaining. The lambdas they store cast the
 * instance back to T and convert through ValueTraits. Since atMost() changes the newest field, it
 * must follow the member it limits, and finish() must come last because it reads the kind set
 * earlier.
 */
#pragma once
// The builder a registration body describes its type through: it turns
// member pointers into the registry's field, property and method entries.
#include <concepts>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "platform/core/behaviour_phases.hpp"
#include "platform/core/object.hpp"
#include "platform/core/reflection_registry.hpp"
#include "platform/core/reflection_traits.hpp"
#include "platform/core/type_names.hpp"
#include "platform/core/value.hpp"

namespace arbook::engine {

// What a registration body sees unqualified: the member markers.
struct RegistrationScope {
    using enum MemberFlag;
};

namespace detail {
// Left undefined, so a member pointer that none of the specialisations below match, such as a
// volatile or ref-qualified one, stops compilation.
template <class M>
struct MemberFunction;
// Splits the pointer type by partial specialisation: for int (Clock::*)(float) const, Class is
// Clock, Result is int, Arguments is std::tuple<float>, arity is 1 and isConst is true.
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
// noexcept is part of a function's type, so noexcept members need their own specialisations.
ARBOOK_MEMBER_FUNCTION(noexcept, false);
ARBOOK_MEMBER_FUNCTION(const noexcept, true);
#undef ARBOOK_MEMBER_FUNCTION

// ValueTraits is specialised on bare types: a getter returning const std::string& has to look up
// std::string.
template <class T>
using Plain = std::remove_cvref_t<T>;
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    // Keeps a reference, and the entries it adds point back at info as their owner, so info must
    // stay at its address as long as they are used.
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    TypeBuilder& component() { return objectKind(TypeKind::Component); }
    TypeBuilder& dataAsset() { return objectKind(TypeKind::DataAsset); }
    TypeBuilder& object() { return objectKind(TypeKind::Object); }
    TypeBuilder& record() {
        static_assert(!std::is_base_of_v<Object, T>, "engine objects are not records");
        // finish() makes records by default construction, and ValueTraits assigns a record by
        // changing a copy and moving that back.
        static_assert(std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>,
                      "a record must be default-constructible and copyable");
        info_.kind_ = TypeKind::Record;
        return *this;
    }

    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "base<B>() needs a base class of T");
        // Stores just the type index, not a TypeInfo pointer, so the base may be registered later,
        // from another translation unit. There is one slot: a second base() call replaces the
        // first.
        info_.base_ = std::type_index(typeid(B));
        return *this;
    }

    template <class C, class M>
    TypeBuilder& field(std::string name, M C::*member, MemberFlag flags = MemberFlag::None) {
        // For an inherited member, &Self::x has the base class as C, so C may be T itself or a
        // base of it.
        static_assert(std::is_base_of_v<C, T>, "the field belongs to another type");
        // M C::* also matches member functions, with M deduced as a function type.
        static_assert(!std::is_function_v<M>, "use method() for member functions");
        static_assert(ReflectedValue<M>, "this field type has no ValueTraits");
        FieldInfo& f = addField(std::move(name), typeid(M), flags);
        f.typeName = ValueTraits<M>::typeName();
        if constexpr (requires { ValueTraits<M>::declaredName(); })
            f.declaredTypeName = ValueTraits<M>::declaredName();
        else
            f.declaredTypeName = f.typeName;
        // The const_cast is there because instanceCast takes a plain void*; the object is then
        // used through a const reference. The instance must really be a T, passed as its Object*
        // if T derives from Object.
        f.address_ = [member](const void* instance) -> const void* {
            const C& object = *detail::instanceCast<T>(const_cast<void*>(instance));
            return &(object.*member);
        };
        if constexpr (ValueTraits<M>::isEventList) {
            f.isEventList = true;
            f.readable = false;
            f.writable = false;
            // Calling an empty std::function throws, so event lists still get a getter, one that
            // gives a null Value.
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
            // assign() needs a mutable reference, so for a const member no setter is compiled.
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
        // Needs a field() or property() before it, as back() on an empty deque is undefined. In
        // field("a", ...).field("b", ...).atMost(64) the limit goes to b alone.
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
            // The reference is not const, so getters that are not const member functions can be
            // bound too.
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
        // Picks the read-only overload, since flags is no member function pointer, then upgrades
        // the entry it has just appended.
        property(std::move(name), getter, flags);
        FieldInfo& f = info_.fields_.back();
        f.writable = true;
        f.setter_ = [getter, setter](void* instance, const Value& value) {
            auto& object = static_cast<typename Set::Class&>(*detail::instanceCast<T>(instance));
            // Starting from the current value keeps the fields a record value
            // leaves out.
            V current = (object.*getter)();
            // A refused conversion throws here, before the setter runs. Setting also calls the
            // getter once: if it returns {x 1, y 2} and the value holds just x 5, the setter
            // receives {x 5, y 2}.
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
        // The invoker below may capture this reference because methods_ is a deque: appending more
        // methods leaves existing elements where they are.
        MethodInfo& m = info_.methods_.back();
        m.name = std::move(name);
        m.owner = &info_;
        m.arity = static_cast<int>(Fn::arity);
        m.reachable = hasFlag(flags, MemberFlag::Reachable);
        m.obsolete = hasFlag(flags, MemberFlag::Obsolete);
        m.hiddenInEditor = hasFlag(flags, MemberFlag::HiddenInEditor);
        constexpr bool routine = std::is_same_v<detail::Plain<R>, Routine>;
        m.returnsRoutine = routine;
        // Routine is tested first so that it is not looked up in ValueTraits as if it were a
        // record.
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
            // Converts into a throwaway value, so an argument can be tested without an instance
            // and without calling the method.
            m.argumentCheck_ = [](const Value& value) {
                P probe{};
                ValueTraits<P>::assign(probe, value);
            };
            using Declared = std::tuple_element_t<0, typename Fn::Arguments>;
            m.invoker_ = [method, &m](void* instance, std::span<const Value> args,
                                      const RoutineSink& routines) {
                P argument{};
                // Conversion finishes before the method is called, so a refused argument leaves
                // the instance untouched. refuseArgument() does not return; it rethrows the
                // failure with the method named.
                try {
                    ValueTraits<P>::assign(argument, args[0]);
                } catch (const ValueConversionError& e) {
                    detail::refuseArgument(m, e);
                }
                C& object = *detail::instanceCast<T>(instance);
                // The explicit -> R keeps a reference result a reference; a deduced return type
                // would copy it.
                return callAndWrap<R>(instance, routines, [&]() -> R {
                    // The cast restores the declared parameter form from the local lvalue: P
                    // copies it, const P& or P& binds to it, and P&& lets the method move from it.
                    // What a method writes through P& ends with the local.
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
        // A type with a private or missing default constructor gets no factory, and canCreate() is
        // then false.
        if constexpr (std::is_base_of_v<Object, T> && std::is_default_constructible_v<T> &&
                      !std::is_abstract_v<T>)
            info_.factory_ = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
        // Depends on record() having run in the description; a type left as Other gets no record
        // factory.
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
        // Appending to a deque keeps references to earlier entries valid, and the new entry is the
        // one back() finds in property() and atMost().
        info_.fields_.emplace_back();
        FieldInfo& f = info_.fields_.back();
        f.name = std::move(name);
        f.type = std::type_index(type);
        f.owner = &info_;
        f.obsolete = hasFlag(flags, MemberFlag::Obsolete);
        f.hiddenInEditor = hasFlag(flags, MemberFlag::HiddenInEditor);
        // No flag gives public and serialized, PrivateSerialized gives serialized but not public,
        // Private gives neither. With both private flags set, Private decides.
        f.isPublic = !hasFlag(flags, MemberFlag::Private) && !hasFlag(flags, MemberFlag::PrivateSerialized);
        f.serialized = !hasFlag(flags, MemberFlag::Private);
        f.required = hasFlag(flags, MemberFlag::Required);
        return f;
    }

    // Turns the outcome of a call into a Value. void is split off first, as it cannot be held in a
    // variable; results with no Value form are discarded and give null.
    template <class R, class Call>
    static Value callAndWrap(void* instance, const RoutineSink& routines, Call&& call) {
        using Result = detail::Plain<R>;
        if constexpr (std::is_void_v<R>) {
            call();
            return Value();
        } else if constexpr (std::is_same_v<Result, Routine>) {
            Result routine = call();
            // An empty sink tests false. The routine then starts on the instance, which by
            // convention already is an Object*, hence the cast to Object rather than T. For a type
            // not derived from Object it is simply destroyed.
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

}  // namespace arbook::engine
