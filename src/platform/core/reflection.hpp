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
#include <initializer_list>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "platform/core/reflection_builder.hpp"
#include "platform/core/reflection_fwd.hpp"
#include "platform/core/reflection_registry.hpp"
#include "platform/core/type_names.hpp"

namespace arbook::engine {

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
