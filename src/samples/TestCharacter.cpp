/*
 * Turns the joystick's vector into an animation strength, a facing direction relative to the
 * camera and, without root motion, a velocity for the agent. The animator's applyRootMotion flag,
 * read once at start, decides what moves the agent: either OnAnimatorMove hands it the animation's
 * displacement, or update sets its velocity. The animator has to sit on the same object, since
 * start looks it up there.
 */
#include "samples/TestCharacter.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/text_form.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/nav_mesh_agent.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/joystick.hpp"

namespace arbook {

using namespace engine;

void TestCharacter::start() {
    _animator = gameObject().getComponent<Animator>();
    // Reads _animator, so it has to follow the lookup.
    CheckRootMotion();
}

void TestCharacter::CheckRootMotion() {
    hasRootMotion = _animator->applyRootMotion;
    Log::info(textForm(hasRootMotion));
}

void TestCharacter::OnAnimatorMove() {
    if (hasRootMotion) _agent->Move(_animator->deltaPosition());
}

void TestCharacter::update() {
    const Vector2 v = joystick->ScaledValue();
    const float dt = World::current().clock().deltaTime;
    const float strength = std::sqrt(v.x * v.x + v.y * v.y);
    // Runs before the early return below, so the controller also receives the zero strength of a
    // released stick.
    _animator->SetFloat("x", strength, 0.05f, dt);
    // A practically centred stick has no usable direction, so the current rotation is kept.
    if (v.x * v.x + v.y * v.y < 9.9999994e-11f) return;

    Camera* main = Camera::main();
    if (!main) throw MissingReferenceError("There is no main camera");
    const Vector3 f = main->transform().forward();
    // Dropping the camera's vertical component keeps the heading level when the camera looks up or
    // down.
    const Quaternion base = Quaternion::lookRotation(Vector3(f.x, 0.0f, f.z), Vector3::up());
    // With x passed first, the angle is measured from stick-up: (0, 1) gives 0 and (1, 0) gives 90
    // degrees.
    const float angle = std::atan2(v.x, v.y) * 57.29578f;
    // Up on the stick walks away from the camera, right walks to its right.
    const Quaternion target = base * Quaternion::angleAxis(angle, Vector3::up());
    // At rotationSpeed 10 and a 0.02 s frame this covers a fifth of the remaining turn; the clamp
    // prevents overshoot in long frames.
    transform().setRotation(
        Quaternion::slerp(transform().rotation(), target, std::clamp(rotationSpeed * dt, 0.0f, 1.0f)));
    if (!hasRootMotion) _agent->setVelocity(target * Vector3(0.0f, 0.0f, 1.0f) * _agent->speed * strength);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::TestCharacter) {
    using arbook::TestCharacter;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("_agent", &TestCharacter::_agent, arbook::engine::MemberFlag::PrivateSerialized)
        .field("rotationSpeed", &TestCharacter::rotationSpeed, arbook::engine::MemberFlag::PrivateSerialized)
        .field("_animator", &TestCharacter::_animator, arbook::engine::MemberFlag::Private)
        .field("joystick", &TestCharacter::joystick)
        .field("hasRootMotion", &TestCharacter::hasRootMotion, arbook::engine::MemberFlag::Private);
}
