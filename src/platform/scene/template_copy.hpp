#pragma once
// Templates (prefabs) and copying object trees.
//
// A template is an asset: the checked description of a template file, shared
// through the asset database. Fields of type Ref<Template> take it from a
// scene file ({"template": "templates/Tile.json"}); instantiate() makes a live
// copy of it, exactly as it copies a live object tree.
//
// Placement of the copy's root, as engines do:
//   no parent                    at the root of the active scene, with the
//                                original's world position and rotation and
//                                its local scale;
//   parent, worldPositionStays   under parent, keeping the original's world pose;
//   parent, otherwise            under parent, with the original's local values.
// A given position and rotation are world values, applied last. The root copy
// is named "<name>(Clone)". Awake and enable of the copies run once the whole
// tree exists and every reference inside it points at the copies.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/math/quaternion.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/scene/asset_database.hpp"

namespace arbook::engine {

class GameObject;
class SceneDescription;
class Transform;

class Template final : public Asset {
public:
    Template();
    explicit Template(std::shared_ptr<const SceneDescription> description);

    // One root object, first, then its descendants.
    const SceneDescription& description() const { return *description_; }
    const std::string& rootName() const;

private:
    std::shared_ptr<const SceneDescription> description_;
};

// Deep copy of `original` and its descendants. Components are copied through
// reflection: every field and property that can be read and set, and the
// wired listeners of event lists (run-time listeners are not copied).
// References into the copied tree point at the copies; others stay.
GameObject& instantiate(const GameObject& original, std::optional<Vector3> position = {},
                        std::optional<Quaternion> rotation = {}, Transform* parent = nullptr,
                        bool worldPositionStays = false);

// A fresh copy of the template's objects.
GameObject& instantiate(const Template& original, std::optional<Vector3> position = {},
                        std::optional<Quaternion> rotation = {}, Transform* parent = nullptr,
                        bool worldPositionStays = false);

}  // namespace arbook::engine
