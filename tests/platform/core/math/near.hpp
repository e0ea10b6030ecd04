/*
 * Each helper returns an AssertionResult for use inside EXPECT_TRUE, so a failure carries its own
 * text. Tolerances are absolute, so callers working with large values pass a wider one.
 */
#pragma once
// Tolerant comparisons for the maths tests; gtest prints both sides on failure.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/math/matrix4x4.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/core/text_form.hpp"

namespace arbook::engine::testing {

// A NaN in any component makes its comparison false, so it counts as a mismatch.
inline ::testing::AssertionResult near(const Vector3& actual, const Vector3& expected,
                                       float tolerance = 1e-5f) {
    const bool ok = std::fabs(actual.x - expected.x) <= tolerance &&
                    std::fabs(actual.y - expected.y) <= tolerance &&
                    std::fabs(actual.z - expected.z) <= tolerance;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << textForm(actual) << " != " << textForm(expected);
}

// Same rotation, whatever the sign of the quaternion.
inline ::testing::AssertionResult sameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float tolerance = 1e-5f) {
    // Expects unit quaternions, whose dot product is the cosine of half the angle between them.
    // The default tolerance therefore lets about half a degree through.
    const float d = std::fabs(Quaternion::dot(actual, expected));
    // An infinite dot product would pass the second test, so it is ruled out first.
    if (std::isfinite(d) && d >= 1.0f - tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << textForm(actual) << " is not the rotation " << textForm(expected);
}

inline ::testing::AssertionResult near(const Matrix4x4& actual, const Matrix4x4& expected,
                                       float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i) {
        // Written as a negated <= because NaN would slip through a plain > test. Only the first
        // differing element is reported, by its flat index.
        if (!(std::fabs(actual.values[i] - expected.values[i]) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << "element " << i << ": " << actual.values[i] << " != " << expected.values[i];
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace arbook::engine::testing
