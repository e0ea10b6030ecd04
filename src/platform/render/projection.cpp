#include "platform/render/projection.hpp"

namespace arbook::engine {
namespace {

float sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

}  // namespace

Matrix4x4 obliqueNearPlane(const Matrix4x4& projection, const Vector4& cameraSpacePlane) {
    // The clip-space corner of the far plane that lies furthest on the
    // plane's side, taken back to camera space.
    Vector4 corner =
        projection.inverse() * Vector4(sign(cameraSpacePlane.x), sign(cameraSpacePlane.y), 1.0f, 1.0f);
    float along = Vector4::dot(cameraSpacePlane, corner);
    if (along == 0.0f) return projection;
    Vector4 scaled = cameraSpacePlane * (2.0f / along);
    Matrix4x4 result = projection;
    // Third row = scaled plane - fourth row: clip z + w vanishes on the plane.
    result.setRow(2, scaled - projection.getRow(3));
    return result;
}

Vector4 transformPlane(const Matrix4x4& m, const Vector4& plane) { return m.inverse().transpose() * plane; }

}  // namespace arbook::engine
