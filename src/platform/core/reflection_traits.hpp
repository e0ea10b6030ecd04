#pragma once
// How a C++ member type maps to and from Value, and the name messages and the
// editor show for it. Supported: bool, the integer types, float, double,
// std::string, the maths types, enums (by their registered names), Ref<T> to
// any engine object type, std::vector of any of these, registered record
// structs, and event lists (wired by the scene loader, never set by value;
// see event_list.hpp).
//
//   toValue(x)              the Value for x
//   assignValue(x, value)   converts value into x; a refused conversion throws
//                           ValueConversionError and leaves x as it was
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/core/type_names.hpp"
#include "platform/core/value.hpp"

namespace arbook::engine {

class EventListBase;

template <class T>
struct ValueTraits {
    static constexpr bool supported = false;
};

template <class T>
concept ReflectedValue = ValueTraits<T>::supported;

namespace detail {

struct ValueTraitsBase {
    static constexpr bool supported = true;
    static constexpr bool isEventList = false;
};

// Looked up in the registry at run time, so a field may use an enum or record
// registered in another translation unit.
std::string registeredTypeName(const std::type_info& type);
std::optional<std::string> enumNameOf(const std::type_info& type, std::int64_t value);
std::optional<std::int64_t> enumValueOf(const std::type_info& type, std::string_view name);
Value recordToValue(const std::type_info& type, const void* record);
void recordAssign(const std::type_info& type, void* record, const Value& value);

template <class I>
concept PlainInteger = std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char> &&
                       !std::is_same_v<I, wchar_t> && !std::is_same_v<I, char8_t> &&
                       !std::is_same_v<I, char16_t> && !std::is_same_v<I, char32_t> && sizeof(I) <= 8;

}  // namespace detail

template <class T>
Value toValue(const T& value) {
    return ValueTraits<T>::toValue(value);
}

template <class T>
void assignValue(T& target, const Value& value) {
    ValueTraits<T>::assign(target, value);
}

template <class T>
T fromValue(const Value& value) {
    T result{};
    ValueTraits<T>::assign(result, value);
    return result;
}

template <class T>
std::string valueTypeName() {
    return ValueTraits<T>::typeName();
}

template <>
struct ValueTraits<bool> : detail::ValueTraitsBase {
    static std::string typeName() { return "bool"; }
    static Value toValue(bool v) { return Value(v); }
    static void assign(bool& target, const Value& v) { target = v.asBool(); }
};

template <detail::PlainInteger I>
struct ValueTraits<I> : detail::ValueTraitsBase {
    static std::string typeName() {
        constexpr bool s = std::is_signed_v<I>;
        switch (sizeof(I)) {
            case 1:
                return s ? "sbyte" : "byte";
            case 2:
                return s ? "short" : "ushort";
            case 4:
                return s ? "int" : "uint";
            default:
                return s ? "long" : "ulong";
        }
    }
    static Value toValue(I v) {
        if (!std::in_range<std::int64_t>(v))
            throw ValueConversionError("int", typeName() + " (out of range)");
        return Value(static_cast<std::int64_t>(v));
    }
    static void assign(I& target, const Value& v) {
        if (v.kind() != ValueKind::Int) throw ValueConversionError(typeName(), v.kindName());
        std::int64_t i = v.asInt();
        if (!std::in_range<I>(i))
            throw ValueConversionError(typeName(), "int " + std::to_string(i) + " (out of range)");
        target = static_cast<I>(i);
    }
};

template <>
struct ValueTraits<float> : detail::ValueTraitsBase {
    static std::string typeName() { return "float"; }
    static Value toValue(float v) { return Value(v); }
    static void assign(float& target, const Value& v) { target = v.asFloat(); }
};

template <>
struct ValueTraits<double> : detail::ValueTraitsBase {
    static std::string typeName() { return "double"; }
    static Value toValue(double v) { return Value(v); }
    static void assign(double& target, const Value& v) { target = v.asDouble(); }
};

template <>
struct ValueTraits<std::string> : detail::ValueTraitsBase {
    static std::string typeName() { return "string"; }
    static Value toValue(const std::string& v) { return Value(v); }
    static void assign(std::string& target, const Value& v) { target = v.asString(); }
};

#define ARBOOK_PLAIN_VALUE_TRAITS(Type, accessor)                                   \
    template <>                                                                     \
    struct ValueTraits<Type> : detail::ValueTraitsBase {                            \
        static std::string typeName() { return #Type; }                             \
        static Value toValue(const Type& v) { return Value(v); }                    \
        static void assign(Type& target, const Value& v) { target = v.accessor(); } \
    }
ARBOOK_PLAIN_VALUE_TRAITS(Vector2, asVector2);
ARBOOK_PLAIN_VALUE_TRAITS(Vector3, asVector3);
ARBOOK_PLAIN_VALUE_TRAITS(Vector4, asVector4);
ARBOOK_PLAIN_VALUE_TRAITS(Quaternion, asQuaternion);
ARBOOK_PLAIN_VALUE_TRAITS(Color, asColor);
ARBOOK_PLAIN_VALUE_TRAITS(Rect, asRect);
#undef ARBOOK_PLAIN_VALUE_TRAITS

// Enums read as their registered name; they are set from a name or from any
// number that fits (engines keep unnamed values as they are).
template <class E>
requires std::is_enum_v<E>
struct ValueTraits<E> : detail::ValueTraitsBase {
    using Underlying = std::underlying_type_t<E>;
    static std::string typeName() { return detail::registeredTypeName(typeid(E)); }
    static Value toValue(E v) {
        auto number = static_cast<std::int64_t>(static_cast<Underlying>(v));
        if (auto name = detail::enumNameOf(typeid(E), number)) return Value(std::move(*name));
        return Value(number);
    }
    static void assign(E& target, const Value& v) {
        if (v.kind() == ValueKind::String) {
            auto number = detail::enumValueOf(typeid(E), v.asString());
            if (!number) throw ValueConversionError(typeName(), "string " + v.describe() + " (no such name)");
            target = static_cast<E>(static_cast<Underlying>(*number));
            return;
        }
        if (v.kind() == ValueKind::Int && std::in_range<Underlying>(v.asInt())) {
            target = static_cast<E>(static_cast<Underlying>(v.asInt()));
            return;
        }
        throw ValueConversionError(typeName(), v.kind() == ValueKind::Int
                                                   ? "int " + v.describe() + " (out of range)"
                                                   : v.kindName());
    }
};

// A reference accepts only objects of its type (or derived) and null. A
// handle whose object is already gone is kept as it is: the reference then
// reads as destroyed rather than unassigned.
template <class T>
struct ValueTraits<Ref<T>> : detail::ValueTraitsBase {
    static std::string typeName() { return detail::registeredTypeName(typeid(T)); }
    static Value toValue(const Ref<T>& v) { return Value::object(v.handle(), typeName()); }
    static void assign(Ref<T>& target, const Value& v) {
        if (v.isNull()) {
            target.reset();
            return;
        }
        if (v.kind() != ValueKind::Object) throw ValueConversionError(typeName(), v.kindName());
        const ObjectHandle& handle = v.asObject().handle;
        if (handle && handle->object && !dynamic_cast<T*>(handle->object))
            throw ValueConversionError(typeName(),
                                       "object reference (" + std::string(handle->object->typeName()) + ")");
        target = Ref<T>::fromHandle(handle);
    }
};

template <class T>
requires ReflectedValue<T>
struct ValueTraits<std::vector<T>> : detail::ValueTraitsBase {
    static std::string typeName() { return "List<" + ValueTraits<T>::typeName() + ">"; }
    static Value toValue(const std::vector<T>& v) {
        Value::List items;
        items.reserve(v.size());
        for (const auto& item : v) items.push_back(ValueTraits<T>::toValue(item));
        return Value(std::move(items));
    }
    static void assign(std::vector<T>& target, const Value& v) {
        if (v.kind() != ValueKind::List) throw ValueConversionError(typeName(), v.kindName());
        const auto& items = v.asList();
        std::vector<T> result;
        result.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            T item{};
            try {
                ValueTraits<T>::assign(item, items[i]);
            } catch (const ValueConversionError& e) {
                throw e.within("[" + std::to_string(i) + "]");
            }
            result.push_back(std::move(item));
        }
        target = std::move(result);
    }
};

// Any other plain struct is taken for a record: its fields come from its
// registration, looked up when the value is converted. An unregistered one
// fails then, with its name in the message.
template <class T>
requires(std::is_class_v<T> && !std::is_base_of_v<Object, T> && std::is_default_constructible_v<T> &&
         std::is_copy_assignable_v<T>) struct ValueTraits<T> : detail::ValueTraitsBase {
    static std::string typeName() { return detail::registeredTypeName(typeid(T)); }
    static Value toValue(const T& v) { return detail::recordToValue(typeid(T), &v); }
    static void assign(T& target, const Value& v) {
        T copy = target;
        detail::recordAssign(typeid(T), &copy, v);
        target = std::move(copy);
    }
};

}  // namespace arbook::engine
