/*
 * Picks the gesture from the number of touches in the current frame and returns it as a delta. The
 * one value kept between frames is Moving: a one-finger frame can set it, a two-finger frame
 * leaves it as it is, and any other count clears it. The camera switch is judged separately, from
 * the touch phases.
 */
#include "cameras/MobileCamera.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/reflection.hpp"
#include "platform/core/time.hpp"
#include "platform/input/input.hpp"

namespace arbook {

using namespace engine;

namespace {

// 1 for v >= 0, else -1: a finger standing still counts as moving the positive way.
float side(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
// The zero result lets pan() cancel fingers that move opposite ways: 4 and -6 have sides 1 and -1,
// which sum to 0, so there is no pan. Movements of -3 and -5 sum to -2 and pan by -3.
float sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// An axis pans only when both fingers move the same way along it, and then
// by the smaller of the two movements.
float pan(float d0, float d1) { return sign(side(d0) + side(d1)) * std::min(std::abs(d0), std::abs(d1)); }

}  // namespace

bool MobileCamera::CycleCamera() const {
    const Input* in = Input::current();
    if (!in) return false;
    int began = 0;
    for (int i = 0; i < in->touchCount(); ++i)
        if (in->getTouch(i).phase == TouchPhase::Began) ++began;
    // Fingers that landed in an earlier frame do not count: one resting while two more land gives
    // 2, and no switch.
    return began == 3;
}

CameraDelta MobileCamera::CalculateNextTransform(const Vector3& right, const Vector3& up,
                                                 const Vector3& forward) {
    CameraDelta delta;
    const Input* in = Input::current();
    // No current input counts as no touches, so it also ends fly mode.
    int count = in ? in->touchCount() : 0;
    if (count == 1) {
        Touch touch = in->getTouch(0);
        Vector2 d = touch.deltaPosition;
        delta.rotation = Quaternion::angleAxis(d.x * Camera.LookSpeed, Vector3::up()) *
                         Quaternion::angleAxis(-d.y * Camera.LookSpeed, right);
        // Testing Moving first keeps the rig flying on later frames, whatever their tap count.
        if (Moving || touch.tapCount == 2) {
            Moving = true;
            delta.translation = forward * Camera.MoveSpeed * Time::deltaTime();
        } else {
            Moving = false;
        }
    } else if (count == 2) {
        Touch t0 = in->getTouch(0);
        Touch t1 = in->getTouch(1);
        Vector2 d0 = t0.deltaPosition;
        Vector2 d1 = t1.deltaPosition;
        float panX = pan(d0.x, d1.x);
        float panY = pan(d0.y, d1.y);
        // Position minus movement is where each finger was a frame ago. If the distance grows from
        // 100 to 120, the difference is -20, and subtracting it moves the rig forward by 20 *
        // ZoomSpeed.
        float previousDistance = Vector2::distance(t0.position - d0, t1.position - d1);
        float currentDistance = Vector2::distance(t0.position, t1.position);
        // No frame-time factor: finger movements are already per frame.
        delta.translation = (right * panX + up * panY) * PanSpeed -
                            forward * (previousDistance - currentDistance) * ZoomSpeed;
    } else {
        Moving = false;
    }
    return delta;
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::MobileCamera) {
    using arbook::MobileCamera;
    t.dataAsset()
        .base<arbook::engine::DataAsset>()
        .field("Camera", &MobileCamera::Camera)
        .field("PanSpeed", &MobileCamera::PanSpeed)
        .field("ZoomSpeed", &MobileCamera::ZoomSpeed)
        .field("Moving", &MobileCamera::Moving, arbook::engine::MemberFlag::Private)
        .method("CycleCamera", &MobileCamera::CycleCamera);
}
