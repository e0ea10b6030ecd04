/*
 * Turns an exception that ended a call into app code into one error line and adds it to a running
 * count. guardedCall hands the caught exception over, describe() finds its kind and message, and
 * writeFailure() builds the line. With a component at hand, a missing reference is also traced to
 * the field that holds it.
 */
#include "platform/core/call_boundary.hpp"

#include <atomic>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/log.hpp"
#include "platform/core/printable.hpp"
#include "platform/core/reflection.hpp"

namespace arbook::engine {

namespace {
std::atomic<long> failures{0};

// "MoonSystem.earth" when the reference that failed is a field of the
// component; empty otherwise (a local copy, an element of a list).
std::string holdingField(const Component* component, const void* source) {
    if (!component || !source) return {};
    const TypeInfo* type = TypeRegistry::instance().findFor(*component);
    if (!type) return {};
    const void* instance = static_cast<const Object*>(component);
    // Compares addresses, not values: two fields may refer to the same object, but only the one
    // that failed lives at `source`.
    for (const FieldInfo* field : type->fields())
        if (field->address(instance) == source) return type->simpleName() + "." + field->name;
    return {};
}

// Names the failure the way engine error lines do.
std::pair<std::string, std::string> describe(std::exception_ptr failure,
                                             const Component* component = nullptr) {
    // An exception_ptr can't be inspected directly, so it is rethrown and sorted by the handlers.
    // They are tried in order, so the specific kinds must stay above std::exception; the last one
    // takes thrown values of other types.
    try {
        std::rethrow_exception(failure);
    } catch (const MissingReferenceError& e) {
        return {"MissingReferenceError", e.describe(holdingField(component, e.source()))};
    } catch (const ConversionError& e) {
        return {"ConversionError", e.what()};
    } catch (const std::exception& e) {
        return {"Exception", e.what()};
    } catch (...) {
        return {"Exception", "unknown failure"};
    }
}
}  // namespace

namespace {
void writeFailure(std::string_view componentType, std::string_view operation, std::string_view objectName,
                  const std::pair<std::string, std::string>& described) {
    ++failures;
    const auto& [kind, message] = described;
    // Builds, for example, MissingReferenceError in MoonSystem.update on "Root/Earth": followed by
    // the message. An empty operation or object name drops its part.
    std::string line = kind;
    line.append(" in ").append(componentType);
    if (!operation.empty()) line.append(".").append(operation);
    if (!objectName.empty()) line.append(" on \"").append(printable(objectName)).append("\"");
    line.append(": ").append(message);
    Log::error(line);
}
}  // namespace

void reportCallFailure(std::string_view componentType, std::string_view operation,
                       std::string_view objectName, std::exception_ptr failure) {
    writeFailure(componentType, operation, objectName, describe(failure));
}

void reportCallFailure(const Component* component, std::string_view operation, std::exception_ptr failure) {
    if (!component) {
        reportCallFailure("", operation, "", failure);
        return;
    }
    // Only this path gives describe() the component, without which no field can be named.
    writeFailure(component->typeName(), operation, component->objectPath(), describe(failure, component));
}

long callFailureCount() { return failures.load(); }

}  // namespace arbook::engine
