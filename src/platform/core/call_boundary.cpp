#include "platform/core/call_boundary.hpp"

#include <atomic>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/log.hpp"
#include "platform/core/printable.hpp"

namespace arbook::engine {

namespace {
std::atomic<long> failures{0};

// Names the failure the way engine error lines do.
std::pair<std::string, std::string> describe(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const MissingReferenceError& e) {
        return {"MissingReferenceError", e.what()};
    } catch (const ConversionError& e) {
        return {"ConversionError", e.what()};
    } catch (const std::exception& e) {
        return {"Exception", e.what()};
    } catch (...) {
        return {"Exception", "unknown failure"};
    }
}
}  // namespace

void reportCallFailure(std::string_view componentType, std::string_view operation, std::string_view objectName,
                       std::exception_ptr failure) {
    ++failures;
    auto [kind, message] = describe(failure);
    std::string line = kind;
    line.append(" in ").append(componentType);
    if (!operation.empty()) line.append(".").append(operation);
    if (!objectName.empty()) line.append(" on \"").append(printable(objectName)).append("\"");
    line.append(": ").append(message);
    Log::error(line);
}

void reportCallFailure(const Component* component, std::string_view operation, std::exception_ptr failure) {
    if (!component) {
        reportCallFailure("", operation, "", failure);
        return;
    }
    reportCallFailure(component->typeName(), operation, component->objectPath(), failure);
}

long callFailureCount() { return failures.load(); }

}  // namespace arbook::engine
