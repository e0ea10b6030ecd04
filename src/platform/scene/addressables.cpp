/*
 * Makes copies of templates on request, through operations queued with the current world.
 * instantiateAsync() only stores the request; advance() later reads the template and places the
 * copy, all in one call. Success and failure both finish the operation, and only success sets a
 * result.
 */
#include "platform/scene/addressables.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/scene/template_copy.hpp"

namespace arbook::engine {

InstantiateOperation::InstantiateOperation(AssetReference reference, Vector3 position, Quaternion rotation,
                                           Ref<Transform> parent, bool hasParent)
    : reference_(std::move(reference)),
      position_(position),
      rotation_(rotation),
      parent_(std::move(parent)),
      hasParent_(hasParent) {}

bool InstantiateOperation::advance() {
    // Returns true so that each check can report, finish and leave in one statement; result_ stays
    // unset, which makes succeeded() false.
    const auto fail = [this](const std::string& why) {
        Log::error("Addressables: cannot instantiate \"" + reference_.RuntimeKey + "\": " + why);
        finish();
        return true;
    };
    if (!reference_.RuntimeKeyIsValid()) return fail("the reference has no address");
    // A parent that has gone reads as null, just like no parent at all. The flag tells them apart,
    // so a copy meant for a lost parent is not made without one.
    if (hasParent_ && !parent_) return fail("the parent is gone");
    ContentReader reader(World::current().service<AssetDatabase>());
    auto found = reader.readTemplate(reference_.RuntimeKey);
    if (!found)
        return fail(reader.problems().empty() ? "it cannot be read" : reader.problems().front().text());
    // Set before finish(), so code that reacts to the end finds the copy.
    result_ = &instantiate(*found, position_, rotation_, parent_.get());
    finish();
    return true;
}

std::shared_ptr<InstantiateOperation> Addressables::instantiateAsync(const AssetReference& reference,
                                                                     const Vector3& position,
                                                                     const Quaternion& rotation,
                                                                     Transform* parent) {
    // The operation keeps its own copies of the arguments, so the caller's may go out of scope
    // before it runs.
    auto operation = std::make_shared<InstantiateOperation>(reference, position, rotation,
                                                            Ref<Transform>(parent), parent != nullptr);
    World::current().addOperation(operation);
    return operation;
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::AssetReference) {
    t.record().field("RuntimeKey", &arbook::engine::AssetReference::RuntimeKey);
}
