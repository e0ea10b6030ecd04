#include "platform/render/camera.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/device/screen.hpp"
#include "platform/render/projection.hpp"

namespace arbook::engine {
namespace {

// The cameras of one world that are enabled and active, in enabling order.
struct ActiveCameras final : WorldService {
    std::vector<ObjectHandle> cameras;
};

ActiveCameras* activeCameras() {
    World* world = World::tryCurrent();
    return world ? &world->service<ActiveCameras>() : nullptr;
}

// Camera space looks down -z while the object looks along +z.
constexpr Matrix4x4 flipZ() {
    return {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
}

}  // namespace

float Camera::aspect() const {
    Screen* screen = Screen::current();
    if (!screen || screen->height() <= 0) return 1.0f;
    return static_cast<float>(screen->width()) / static_cast<float>(screen->height());
}

Matrix4x4 Camera::projectionMatrix() const {
    if (customProjection_) return *customProjection_;
    return Matrix4x4::perspective(fieldOfView_, aspect(), nearClipPlane_, farClipPlane_);
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    // Scale plays no part in a view.
    const Transform& t = transform();
    return Matrix4x4::trs(t.position(), t.rotation(), Vector3::one()) * flipZ();
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    return flipZ() * Matrix4x4::trs(t.position(), t.rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::calculateObliqueMatrix(const Vector4& cameraSpacePlane) const {
    return obliqueNearPlane(projectionMatrix(), cameraSpacePlane);
}

Vector3 Camera::worldToScreenPoint(const Vector3& worldPoint) const {
    Vector4 view = worldToCameraMatrix() * Vector4(worldPoint, 1.0f);
    Vector4 clip = projectionMatrix() * view;
    float width = 1.0f;
    float height = 1.0f;
    if (Screen* screen = Screen::current()) {
        width = static_cast<float>(screen->width());
        height = static_cast<float>(screen->height());
    }
    float depth = -view.z;
    if (clip.w == 0.0f) return {width * 0.5f, height * 0.5f, depth};
    return {(clip.x / clip.w + 1.0f) * 0.5f * width, (clip.y / clip.w + 1.0f) * 0.5f * height, depth};
}

void Camera::onEnable() {
    if (ActiveCameras* list = activeCameras()) list->cameras.push_back(handle());
}

void Camera::onDisable() {
    ActiveCameras* list = activeCameras();
    if (!list) return;
    std::erase_if(list->cameras, [this](const ObjectHandle& h) { return !h || !h->object || h->object == this; });
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (ActiveCameras* list = activeCameras())
        for (const ObjectHandle& h : list->cameras)
            if (h && h->object)
                if (auto* camera = dynamic_cast<Camera*>(h->object)) out.push_back(camera);
    return out;
}

Camera* Camera::main() {
    for (Camera* camera : allCameras())
        if (camera->gameObject().compareTag("MainCamera")) return camera;
    return nullptr;
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::Camera, "arbook::engine::Camera") {
    using arbook::engine::Camera;
    t.component()
        .base<arbook::engine::Behaviour>()
        .property("fieldOfView", &Camera::fieldOfView, &Camera::setFieldOfView)
        .property("nearClipPlane", &Camera::nearClipPlane, &Camera::setNearClipPlane)
        .property("farClipPlane", &Camera::farClipPlane, &Camera::setFarClipPlane)
        .property("aspect", &Camera::aspect)
        .property("hasCustomProjection", &Camera::hasCustomProjection)
        .method("resetProjectionMatrix", &Camera::resetProjectionMatrix);
}
