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
// Cameras render in order of depth, lowest first (ties in enabling order),
// each into its target texture when it has one, else into its viewport rect
// (fractions of the screen, (0, 0, 1, 1) the whole of it). What a camera
// clears first is its clear flags' choice; it draws the renderers whose
// object's layer is in its culling mask.
//
// Disabling a camera switches off only its enabled flag; its object stays
// active. The main camera is the first enabled camera, on an active object
// tagged "MainCamera", in the order the cameras were enabled.
#include <optional>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math/color.hpp"
#include "platform/core/math/matrix4x4.hpp"
#include "platform/core/math/rect.hpp"
#include "platform/core/math/vector2.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/core/math/vector4.hpp"
#include "platform/core/object.hpp"

namespace arbook::engine {

class RenderTexture;

// Skybox clears to the background colour too: there is no sky here.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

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
    // Half the vertical size of the view, in world units, when orthographic.
    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool on) { orthographic_ = on; }
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float size) { orthographicSize_ = size; }

    float depth() const { return depth_; }
    void setDepth(float depth) { depth_ = depth; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void setClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color color) { backgroundColor_ = color; }
    // Normalised viewport rect; ignored while rendering into a target texture.
    Rect rect() const { return rect_; }
    void setRect(Rect rect) { rect_ = rect; }
    // One bit per layer (bit 0 is layer 0); all layers by default.
    int cullingMask() const { return cullingMask_; }
    void setCullingMask(int mask) { cullingMask_ = mask; }
    bool seesLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask_ >> layer) & 1) != 0; }

    Ref<RenderTexture> targetTexture() const { return targetTexture_; }
    void setTargetTexture(Ref<RenderTexture> texture) { targetTexture_ = std::move(texture); }

    // Width / height of what the camera draws into: its target texture, or
    // its viewport rect of the current screen; 1 without either.
    float aspect() const;
    // Pixels of what the camera draws into (the target texture, else its part
    // of the screen); (0, 0) without either.
    int pixelWidth() const;
    int pixelHeight() const;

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
    // The ray from the camera through a screen pixel (origin at the bottom
    // left): it starts at the camera and its direction is unit length.
    void screenPointToRay(const Vector2& screenPoint, Vector3& origin, Vector3& direction) const;

    // Every enabled camera on an active object, in rendering order: by depth,
    // ties in enabling order.
    static std::vector<Camera*> camerasByDepth();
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
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float depth_ = 0.0f;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color backgroundColor_{0.19f, 0.3f, 0.47f, 0.0f};
    Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
    int cullingMask_ = -1;
    Ref<RenderTexture> targetTexture_;
    std::optional<Matrix4x4> customProjection_;
};

}  // namespace arbook::engine
