#pragma once
// Swings the camera about a model as the device tilts. Every frame starts
// again from the pose recorded before the first frame, turned by a horizontal
// and a vertical angle taken from the gravity reading averaged over the last
// few frames; holding the device still holds the view still.
#include <deque>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/core/reflection_fwd.hpp"
#include "platform/core/transform.hpp"

namespace arbook {

class GravityCamera : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    engine::Vector3 centerOffset = engine::Vector3::zero();
    float horizontalRange = 60.0f;  // degrees either way
    float verticalRange = 30.0f;    // degrees either way
    int filterWindowSize = 5;       // samples averaged, one per frame
    static constexpr int maxFilterWindowSize = 10'000;

    // min when val is below it, else max when val is above it, else val.
    template <class T>
    static T Clamp(T val, T min, T max) {
        if (val < min) return min;
        if (max < val) return max;
        return val;
    }

    // The samples in the window, oldest first.
    std::vector<engine::Vector3> samples() const { return {filter.begin(), filter.end()}; }

    void start() override;
    void update() override;
    void onDisable() override;

private:
    ARBOOK_REFLECTION_ACCESS(GravityCamera);
    void restorePose();

    engine::Vector3 initialPosition;
    engine::Quaternion initialRotation = engine::Quaternion::identity();
    std::deque<engine::Vector3> filter;
};

}  // namespace arbook
