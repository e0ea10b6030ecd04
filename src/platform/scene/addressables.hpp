#pragma once
// Addressable assets: templates named by an address (their content path)
// and instantiated asynchronously. The request returns at once; at the end
// of the frame the service loads the template and makes the copy at the
// given world position and rotation. A failure (no address, a missing file,
// a file that is not a template) is reported by the service with its own
// error line and ends the operation without an instance.
#include <memory>
#include <string>

#include "platform/core/async_operation.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/core/object.hpp"
#include "platform/core/transform.hpp"

namespace arbook::engine {

// A scene field naming an addressable template.
struct AssetReference {
    std::string RuntimeKey;  // a content-relative template path
    bool RuntimeKeyIsValid() const { return !RuntimeKey.empty(); }
};

class InstantiateOperation : public AsyncOperation {
public:
    InstantiateOperation(AssetReference reference, Vector3 position, Quaternion rotation,
                         Ref<Transform> parent, bool hasParent);
    // The copy once done; missing after a failure.
    Ref<GameObject> result() const { return result_; }
    bool succeeded() const { return static_cast<bool>(result_); }
    bool advance() override;

private:
    AssetReference reference_;
    Vector3 position_;
    Quaternion rotation_;
    Ref<Transform> parent_;
    bool hasParent_;
    Ref<GameObject> result_;
};

class Addressables {
public:
    static std::shared_ptr<InstantiateOperation> instantiateAsync(const AssetReference& reference,
                                                                  const Vector3& position,
                                                                  const Quaternion& rotation,
                                                                  Transform* parent = nullptr);
};

}  // namespace arbook::engine
