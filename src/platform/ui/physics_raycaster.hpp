#pragma once
// Lets the pointer events reach 3D objects: on a camera, it casts the
// pointer's ray into the physics world, and the event system hands the object
// of the nearest collider hit the same down, up and click events as a UI
// element. UI elements under the pointer stay on top of it: the screen draws
// them over the 3D view.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math/vector2.hpp"

namespace arbook::engine {

class GameObject;
class World;

class PhysicsRaycaster : public Behaviour {
public:
    // Triggers are left out unless set (a page's trigger volume should not
    // swallow a tap meant for the model inside it).
    bool hitTriggers = false;

    // The object whose collider the ray through the screen point meets
    // first, or null (no camera on this object, nothing hit).
    GameObject* raycast(Vector2 screenPoint) const;

    void onEnable() override;
    void onDisable() override;
};

// What the enabled raycasters of a world hit at a screen point, one object
// each, nearest first.
std::vector<GameObject*> physicsRaycastAll(const World& world, Vector2 screenPoint);

}  // namespace arbook::engine
