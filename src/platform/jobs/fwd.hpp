#pragma once
// The names of the jobs module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.

namespace arbook::engine {

class JobHandle;
class JobSystem;
template <class T>
class NativeArray;
template <class T>
class ReadOnly;
template <class T>
class WriteOnly;
enum class Allocator;

}  // namespace arbook::engine
