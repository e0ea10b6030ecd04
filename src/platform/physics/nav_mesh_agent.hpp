#pragma once
// A navigation agent on a walkable plane: the horizontal plane through the
// height its object has when the agent starts. It moves its object by its
// velocity every frame and by offsets it is given (root motion); both keep
// the object on the plane.
#include "platform/core/component.hpp"
#include "platform/core/math/vector3.hpp"

namespace arbook::engine {

class NavMeshAgent final : public Behaviour {
public:
    // The most the agent moves per second when steered by velocity.
    float speed = 3.5f;

    Vector3 velocity() const { return velocity_; }
    // Flattened onto the plane and limited to speed.
    void setVelocity(const Vector3& velocity);
    // Moves the object by `offset` at once, along the plane.
    void Move(const Vector3& offset);

    float planeHeight() const { return planeHeight_; }

    void awake() override;
    void update() override;

private:
    Vector3 velocity_;
    float planeHeight_ = 0.0f;
};

}  // namespace arbook::engine
