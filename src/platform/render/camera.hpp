#pragma once
// Cameras: a view into the world from their object's pose.
//
// A camera looks along its object's forward direction (+z in world space),
// with its up (+y) at the top of the picture. worldToCameraMatrix() maps world
// space to camera space, which is right-handed: +x right, +y up, and the
// camera looks down -z (the world-to-camera matrix flips z). The projection
// maps camera space to OpenGL-style clip space, z from -w at the near plane to
// +w at the far plane; see projection.hpp for clip planes and on which side of
// them the camera must lie.
//
// The projection is computed from the field of view, the clip planes and the
// screen's aspect, until a matrix is set explicitly; that one is kept until
// resetProjectionMatrix().
//
// Disabling a camera switches off only its enabled flag; its object stays
// active. The main camera is the first enabled camera, on an active object
// tagged "MainCamera", in the order the cameras were enabled.
#include <optional>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math/matrix4x4.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/core/math/vector4.hpp"

namespace arbook::engine {

class Camera final : public Behaviour {
public:
    Camera() = default;

    // Full vertical field of view in degrees.
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const { return nearClipPlane_; }
    void setNearClipPlane(float distance) { nearClipPlane_ = distance; }
    float farClipPlane() const { return farClipPlane_; }
    void setFarClipPlane(float distance) { farClipPlane_ = distance; }
    // Width / height of the current screen; 1 without a screen.
    float aspect() const;

    Matrix4x4 projectionMatrix() const;
    void setProjectionMatrix(const Matrix4x4& projection) { customProjection_ = projection; }
    // Back to the projection computed from the settings.
    void resetProjectionMatrix() { customProjection_.reset(); }
    bool hasCustomProjection() const { return customProjection_.has_value(); }

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;

    // This camera's projection with its near plane replaced by a camera-space
    // plane (the camera on its negative side, see projection.hpp). Changes
    // nothing on the camera.
    Matrix4x4 calculateObliqueMatrix(const Vector4& cameraSpacePlane) const;

    // Screen pixels (origin at the bottom left, the whole screen) of a world
    // point; z is its depth in front of the camera along the camera's forward
    // direction, negative behind it. A point at depth 0 reports the screen's
    // centre.
    Vector3 worldToScreenPoint(const Vector3& worldPoint) const;

    // The main camera, or null.
    static Camera* main();
    // Every enabled camera on an active object, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    void onEnable() override;
    void onDisable() override;

private:
    float fieldOfView_ = 60.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    std::optional<Matrix4x4> customProjection_;
};

}  // namespace arbook::engine
