/*
 * Reacts to the release of mouse button 0 by turning the mouse position into a world-space ray,
 * casting it as far as shootDistance and placing a copy of bulletHole near the hit point. The ray
 * comes from undoing the camera's view and projection at two depths for the same screen point. A
 * frame without a release, or a ray without a hit, places nothing.
 */
#include "samples/Shoot.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/math/vector4.hpp"
#include "platform/core/reflection.hpp"
#include "platform/device/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/template_copy.hpp"

namespace arbook {

using namespace engine;

namespace {

struct Ray {
    Vector3 origin;
    Vector3 direction;
};

// From the near plane through the screen point, unprojected by the camera.
Ray screenPointToRay(const Camera& camera, const Vector3& screenPoint) {
    const Screen* screen = Screen::current();
    // A size of 1 stands in when there is no screen, which keeps the divisor below from being
    // undefined.
    const float width = screen ? static_cast<float>(screen->width()) : 1.0f;
    const float height = screen ? static_cast<float>(screen->height()) : 1.0f;
    // Maps pixels to the range -1 to 1: on a width of 800, an x of 600 gives 2 * 600 / 800 - 1 =
    // 0.5.
    const float x = 2.0f * screenPoint.x / width - 1.0f;
    const float y = 2.0f * screenPoint.y / height - 1.0f;
    const Matrix4x4 unproject = (camera.projectionMatrix() * camera.worldToCameraMatrix()).inverse();
    const Vector4 nearPoint = unproject * Vector4(x, y, -1.0f, 1.0f);
    const Vector4 farPoint = unproject * Vector4(x, y, 1.0f, 1.0f);
    // Undoing a perspective projection can leave w different from 1, so the division is needed to
    // get world coordinates.
    const Vector3 from = nearPoint.xyz() / nearPoint.w;
    const Vector3 to = farPoint.xyz() / farPoint.w;
    return {from, (to - from).normalized()};
}

}  // namespace

void Shoot::update() {
    const Input& input = *Input::current();
    if (!input.getMouseButtonUp(0)) return;
    Camera* main = Camera::main();
    if (!main) throw MissingReferenceError("There is no main camera");
    const Ray ray = screenPointToRay(*main, input.mousePosition());
    RaycastHit hit;
    if (!Physics::Raycast(ray.origin, ray.direction, hit, shootDistance)) return;
    const Vector3 at(hit.point.x - 0.02f, hit.point.y + 0.02f, hit.point.z - 0.03f);
    // Turns the up axis onto the surface normal, so a mark on a level floor gets no rotation.
    instantiate(*bulletHole, at, Quaternion::fromToRotation(Vector3::up(), hit.normal));
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::Shoot) {
    using arbook::Shoot;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("bulletHole", &Shoot::bulletHole)
        .field("shootDistance", &Shoot::shootDistance);
}
