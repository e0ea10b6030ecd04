/*
 * Works out a camera's pixel size, its view and projection matrices and the mapping between world
 * and screen points, and tracks which cameras are enabled. Matrices are rebuilt from the transform
 * and settings on each call, so no cached copy can go stale; a computed projection takes its
 * aspect from the target texture or screen of that moment. The camera list belongs to the world:
 * onEnable appends to it, onDisable removes from it, and the static lookups read it, so its order
 * settles the main camera and ties in depth.
 */
#include "platform/render/camera.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/device/screen.hpp"
#include "platform/render/projection.hpp"
#include "platform/render/render_texture.hpp"

namespace arbook::engine {
namespace {

// The cameras of one world that are enabled and active, in enabling order.
struct ActiveCameras final : WorldService {
    // Handles rather than pointers, so an entry whose camera is gone can be recognised and
    // skipped.
    std::vector<ObjectHandle> cameras;
};

// Null when no world is current; enabling then registers nothing and the lookups find no cameras.
ActiveCameras* activeCameras() {
    World* world = World::tryCurrent();
    return world ? &world->service<ActiveCameras>() : nullptr;
}

// Camera space looks down -z while the object looks along +z.
constexpr Matrix4x4 flipZ() {
    // This matrix is its own inverse, which is why both view matrices can use it unchanged.
    return {{1.0f, 0.0f, 0.0f, 0.0f},
            {0.0f, 1.0f, 0.0f, 0.0f},
            {0.0f, 0.0f, -1.0f, 0.0f},
            {0.0f, 0.0f, 0.0f, 1.0f}};
}

}  // namespace

int Camera::pixelWidth() const {
    if (RenderTexture* target = targetTexture_.get()) return target->width();
    Screen* screen = Screen::current();
    if (!screen) return 0;
    // The clamp keeps the result within the screen, and halves round away from zero: a width of
    // 1365 at 0.5 gives 682.5, so 683.
    return static_cast<int>(
        std::lround(static_cast<float>(screen->width()) * std::clamp(rect_.width, 0.0f, 1.0f)));
}

int Camera::pixelHeight() const {
    if (RenderTexture* target = targetTexture_.get()) return target->height();
    Screen* screen = Screen::current();
    if (!screen) return 0;
    return static_cast<int>(
        std::lround(static_cast<float>(screen->height()) * std::clamp(rect_.height, 0.0f, 1.0f)));
}

float Camera::aspect() const {
    const int w = pixelWidth();
    const int h = pixelHeight();
    // Covers a missing screen as well as an empty rect, and keeps the division from meeting a zero
    // height.
    if (w <= 0 || h <= 0) return 1.0f;
    return static_cast<float>(w) / static_cast<float>(h);
}

Matrix4x4 Camera::projectionMatrix() const {
    // A custom matrix is returned as it is, so the clip planes, field of view, orthographic
    // settings and aspect have no effect while it is set.
    if (customProjection_) return *customProjection_;
    if (orthographic_) {
        // The OpenGL orthographic box: x and y over the view's half sizes, z
        // from -1 at the near plane to +1 at the far plane.
        const float top = orthographicSize_;
        // With size 5 and aspect 2 the view reaches 10 units to each side, so x = 10 maps to 1.
        const float right = orthographicSize_ * aspect();
        const float depth = farClipPlane_ - nearClipPlane_;
        Matrix4x4 m = Matrix4x4::identity();
        // A zero extent gives a zero scale instead of an infinite one; the depth terms below do
        // the same.
        m(0, 0) = right != 0.0f ? 1.0f / right : 0.0f;
        m(1, 1) = top != 0.0f ? 1.0f / top : 0.0f;
        m(2, 2) = depth != 0.0f ? -2.0f / depth : 0.0f;
        // With near 1 and far 3 the scale is -1 and the offset -2, so z = -1 maps to -1 and z = -3
        // maps to +1.
        m(2, 3) = depth != 0.0f ? -(farClipPlane_ + nearClipPlane_) / depth : 0.0f;
        return m;
    }
    return Matrix4x4::perspective(fieldOfView_, aspect(), nearClipPlane_, farClipPlane_);
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    // Scale plays no part in a view.
    const Transform& t = transform();
    // The flip acts first: (0, 0, -1), one unit ahead in camera space, becomes (0, 0, 1) in the
    // object's space before rotation and position apply.
    return Matrix4x4::trs(t.position(), t.rotation(), Vector3::one()) * flipZ();
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The inverse of cameraToWorldMatrix: inverting a product reverses its order, so the flip now
    // comes last.
    return flipZ() * Matrix4x4::trs(t.position(), t.rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::calculateObliqueMatrix(const Vector4& cameraSpacePlane) const {
    // Starts from projectionMatrix(), so a custom projection is taken into account too.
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
    // Taken from camera space, before the projection, so it stays a world-unit distance under any
    // projection; the sign turns because the camera looks down -z.
    float depth = -view.z;
    if (clip.w == 0.0f) return {width * 0.5f, height * 0.5f, depth};
    // Dividing by w gives -1 to 1 across the screen, which is then moved to 0 to 1 and scaled: 0.5
    // on a width of 1280 gives 960.
    return {(clip.x / clip.w + 1.0f) * 0.5f * width, (clip.y / clip.w + 1.0f) * 0.5f * height, depth};
}

void Camera::screenPointToRay(const Vector2& screenPoint, Vector3& origin, Vector3& direction) const {
    float width = 1.0f;
    float height = 1.0f;
    if (Screen* screen = Screen::current()) {
        width = static_cast<float>(screen->width());
        height = static_cast<float>(screen->height());
    }
    // The reverse of the mapping in worldToScreenPoint: pixel 960 of 1280 gives 0.5.
    const Vector4 ndc(2.0f * screenPoint.x / width - 1.0f, 2.0f * screenPoint.y / height - 1.0f, 0.5f, 1.0f);
    // A point between the clip planes, whichever depth range the projection
    // uses, lies on the pixel's ray in front of the camera.
    const Vector4 far = (projectionMatrix() * worldToCameraMatrix()).inverse() * ndc;
    origin = transform().position();
    // The inverse yields homogeneous coordinates, so the point needs dividing by w before the
    // camera position is subtracted.
    const Vector3 through = far.w != 0.0f ? Vector3(far.x / far.w, far.y / far.w, far.z / far.w) : origin;
    direction = (through - origin).normalized();
}

void Camera::onEnable() {
    if (ActiveCameras* list = activeCameras()) list->cameras.push_back(handle());
}

void Camera::onDisable() {
    ActiveCameras* list = activeCameras();
    if (!list) return;
    // Entries whose object is gone are swept out along with this camera, so they do not pile up.
    std::erase_if(list->cameras,
                  [this](const ObjectHandle& h) { return !h || !h->object || h->object == this; });
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (ActiveCameras* list = activeCameras())
        for (const ObjectHandle& h : list->cameras)
            if (h && h->object)
                if (auto* camera = dynamic_cast<Camera*>(h->object)) out.push_back(camera);
    return out;
}

std::vector<Camera*> Camera::camerasByDepth() {
    std::vector<Camera*> cameras = allCameras();
    // The sort must be stable to keep enabling order among equals: depths 1, 0, 1 come out as
    // second, first, third.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return cameras;
}

Camera* Camera::main() {
    // The list is in enabling order, so depth has no say in which tagged camera is chosen.
    for (Camera* camera : allCameras())
        if (camera->gameObject().compareTag("MainCamera")) return camera;
    return nullptr;
}

}  // namespace arbook::engine

ARBOOK_ENUM(arbook::engine::CameraClearFlags, "CameraClearFlags",
            {{"Skybox", arbook::engine::CameraClearFlags::Skybox},
             {"SolidColor", arbook::engine::CameraClearFlags::SolidColor},
             {"Depth", arbook::engine::CameraClearFlags::Depth},
             {"Nothing", arbook::engine::CameraClearFlags::Nothing}});

ARBOOK_REGISTER(arbook::engine::Camera) {
    using arbook::engine::Camera;
    // aspect, the pixel sizes and hasCustomProjection are registered with a getter alone, since
    // they are derived from other state.
    t.component()
        .base<arbook::engine::Behaviour>()
        .property("fieldOfView", &Camera::fieldOfView, &Camera::setFieldOfView)
        .property("nearClipPlane", &Camera::nearClipPlane, &Camera::setNearClipPlane)
        .property("farClipPlane", &Camera::farClipPlane, &Camera::setFarClipPlane)
        .property("orthographic", &Camera::orthographic, &Camera::setOrthographic)
        .property("orthographicSize", &Camera::orthographicSize, &Camera::setOrthographicSize)
        .property("depth", &Camera::depth, &Camera::setDepth)
        .property("clearFlags", &Camera::clearFlags, &Camera::setClearFlags)
        .property("backgroundColor", &Camera::backgroundColor, &Camera::setBackgroundColor)
        .property("rect", &Camera::rect, &Camera::setRect)
        .property("cullingMask", &Camera::cullingMask, &Camera::setCullingMask)
        .property("targetTexture", &Camera::targetTexture, &Camera::setTargetTexture)
        .property("aspect", &Camera::aspect)
        .property("pixelWidth", &Camera::pixelWidth)
        .property("pixelHeight", &Camera::pixelHeight)
        .property("hasCustomProjection", &Camera::hasCustomProjection)
        .method("resetProjectionMatrix", &Camera::resetProjectionMatrix);
}
