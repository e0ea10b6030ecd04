#pragma once
// Projection maths shared by cameras and the behaviours that bend their view.
//
// Camera space (what Camera::worldToCameraMatrix maps to) is right-handed:
// +x right, +y up, and the camera looks down -z. perspective() and every
// projection here map it to OpenGL-style clip space, z from -w (near plane) to
// +w (far plane).
//
// A camera-space plane is (a, b, c, d): a point p lies on its positive side
// when a*p.x + b*p.y + c*p.z + d > 0. The oblique near plane keeps what lies on
// the positive side and clips the rest, so the camera itself (the origin) must
// lie on the negative side: d < 0. With d >= 0 depth comes out flipped and the
// result is not a usable projection.
#include "platform/core/math/matrix4x4.hpp"
#include "platform/core/math/vector4.hpp"

namespace arbook::engine {

// The projection with its near clipping plane replaced by `cameraSpacePlane`
// (Lengyel's oblique near-plane clipping). Points on the plane map to the near
// clip depth (z = -w); the far plane tilts so that the frustum's far corner on
// the plane's side stays where it was.
Matrix4x4 obliqueNearPlane(const Matrix4x4& projection, const Vector4& cameraSpacePlane);

// A plane (normal, offset) carried by the same mapping as points:
// transpose(inverse(m)) * plane. The zero plane when m is singular.
Vector4 transformPlane(const Matrix4x4& m, const Vector4& plane);

}  // namespace arbook::engine
