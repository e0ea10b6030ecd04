// Behaviour::Invoke: a delayed call by name, carried by a routine of the
// behaviour so that it resumes on exactly the frame a seconds() wait would.
#include <algorithm>
#include <string>

#include "platform/core/call_boundary.hpp"
#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/routine_scheduler.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {

namespace {

// The registered no-argument method of that name on the behaviour's own type
// or one of its bases; null when there is none.
const MethodInfo* findInvokable(const Behaviour& behaviour, std::string_view name) {
    const TypeInfo* type = TypeRegistry::instance().findFor(behaviour);
    if (!type) return nullptr;
    for (const MethodInfo* method : type->findMethods(name))
        if (method->arity == 0) return method;
    return nullptr;
}

// The routine never outlives its behaviour: destroying or deactivating the
// owner ends it before it could resume.
Routine callLater(Behaviour& owner, const MethodInfo& method, float time) {
    co_await seconds(time);
    guardedCall(&owner, method.name, [&] { method.invoke(&owner, {}); });
}

}  // namespace

void Behaviour::Invoke(std::string_view methodName, float time) {
    const MethodInfo* method = findInvokable(*this, methodName);
    if (!method) {
        Log::warning("Trying to Invoke method: " + std::string(typeName()) + "." + std::string(methodName) +
                     " couldn't be called.");
        return;
    }
    // Routines cannot start on an inactive object, and an Invoke is one.
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
    std::erase_if(invokes_, [](const auto& entry) { return !entry.second.isRunning(); });
    RoutineHandle handle = World::current().routines().adopt(*this, callLater(*this, *method, time));
    invokes_.emplace_back(std::string(methodName), std::move(handle));
}

void Behaviour::CancelInvoke() {
    auto pending = std::move(invokes_);
    invokes_.clear();
    for (const auto& entry : pending) stopCoroutine(entry.second);
}

void Behaviour::CancelInvoke(std::string_view methodName) {
    std::vector<RoutineHandle> doomed;
    std::erase_if(invokes_, [&](const auto& entry) {
        if (entry.first != methodName) return !entry.second.isRunning();
        doomed.push_back(entry.second);
        return true;
    });
    for (const RoutineHandle& handle : doomed) stopCoroutine(handle);
}

// An Invoke whose call is under way no longer counts as pending, so a method
// that schedules itself again sees only the new request.
bool Behaviour::IsInvoking(std::string_view methodName) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const auto& entry) {
        if (entry.first != methodName) return false;
        return entry.second.isRunning() && !entry.second.isInStep();
    });
}

}  // namespace arbook::engine
