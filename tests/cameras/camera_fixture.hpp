#pragma once
// What the viewing-camera tests share: a headless host stepped at a quarter
// second a frame (so speeds read as whole units), input assets made at run
// time, and comparisons of poses.
#include <gtest/gtest.h>

#include <memory>

#include "app/engine_host.hpp"
#include "cameras/CommonCamera.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/math/vector3.hpp"

namespace arbook::cameras_test {

inline constexpr double kFrame = 0.25;

inline void expectNear(const engine::Vector3& actual, const engine::Vector3& expected,
                       float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// Two rotations are the same when they carry forward and up alike.
inline void expectSameRotation(const engine::Quaternion& actual, const engine::Quaternion& expected,
                               float tolerance = 1e-4f) {
    expectNear(actual * engine::Vector3::forward(), expected * engine::Vector3::forward(), tolerance);
    expectNear(actual * engine::Vector3::up(), expected * engine::Vector3::up(), tolerance);
}

inline void expectNoChange(const CameraDelta& delta) {
    expectSameRotation(delta.rotation, engine::Quaternion::identity());
    expectNear(delta.translation, engine::Vector3::zero());
}

inline engine::Quaternion turn(float degrees, const engine::Vector3& axis) {
    return engine::Quaternion::angleAxis(degrees, axis);
}

template <class Asset>
std::shared_ptr<Asset> makeAsset(float moveSpeed, float lookSpeed) {
    auto asset = std::make_shared<Asset>();
    asset->Camera.MoveSpeed = moveSpeed;
    asset->Camera.LookSpeed = lookSpeed;
    return asset;
}

}  // namespace arbook::cameras_test
