/*
 * Declares the core module's types without defining them, which keeps headers from including each
 * other just to mention a class. The ListenerId alias repeats the one in event_list.hpp, and the
 * two can meet in one source file only while they name the same type.
 */
#pragma once
// The names of the core module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.
#include <cstddef>
#include <cstdint>

namespace arbook::engine {

using ListenerId = std::uint64_t;
class AsyncOperation;
class Behaviour;
class Clock;
struct Color;
class Component;
class ConversionError;
class DestructionListener;
struct EnumInfo;
class EventListBase;
class FieldInfo;
class GameObject;
struct HandlerKey;
struct HandlerLabel;
class Log;
class LogCapture;
struct LogLine;
struct Mathf;
struct Matrix4x4;
class MethodInfo;
class MissingReferenceError;
class Object;
struct OperationAwaiter;
struct Quaternion;
struct Rect;
struct RegistrationScope;
class Routine;
class RoutineHandle;
class RoutineScheduler;
class Scene;
class Time;
class Transform;
class TypeInfo;
class TypeRegistry;
class Value;
class ValueConversionError;
struct Vector2;
struct Vector3;
struct Vector4;
struct WaitAwaiter;
struct WiredListener;
class World;
class WorldService;
template <class... Args>
class EventList;
template <class... Args>
class Notification;
template <class T, std::size_t& (*Slot)(T&)>
class SlottedList;
template <class T>
class CurrentScope;
template <class T>
class Ref;
template <class T>
class TypeBuilder;
template <class T>
struct TypeDescription;
template <class T>
struct ValueTraits;
// A scoped enum declared without an underlying type uses int. The definition must agree with what
// is declared here, so changing the width of LogLevel or WaitKind means changing both places.
enum class FrameStep;
enum class LogLevel : std::uint8_t;
enum class MemberFlag : unsigned;
enum class Scope;
enum class Space;
enum class TypeKind;
enum class ValueKind;
enum class WaitKind : std::uint8_t;

}  // namespace arbook::engine
