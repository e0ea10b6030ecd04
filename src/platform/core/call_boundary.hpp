#pragma once
// The one boundary around every call the engine makes into app code: life-cycle
// moments, event and notification listeners, routine steps, animation events,
// tween callbacks. A failure inside (a missing reference above all) ends that
// call with one engine error line naming the component type, the operation and
// the object; the engine then goes on with its next call.
#include <exception>
#include <string_view>
#include <utility>

namespace arbook::engine {

class Component;

// Writes the error line for a failed call. `objectName` is the object's path.
void reportCallFailure(std::string_view componentType, std::string_view operation,
                       std::string_view objectName, std::exception_ptr failure);
// Same, described from a live component.
void reportCallFailure(const Component* component, std::string_view operation, std::exception_ptr failure);

// Counts failures caught so far (for tests and the runner's summary).
long callFailureCount();

template <class F>
bool guardedCall(const Component* component, std::string_view operation, F&& f) {
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        reportCallFailure(component, operation, std::current_exception());
        return false;
    }
}

template <class F>
bool guardedCall(std::string_view componentType, std::string_view operation, std::string_view objectName,
                 F&& f) {
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        reportCallFailure(componentType, operation, objectName, std::current_exception());
        return false;
    }
}

}  // namespace arbook::engine
