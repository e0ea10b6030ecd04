/*
 * Turns the current mouse and keyboard state into one frame's turn and move, keeping nothing
 * between calls. The two are independent: the turn needs the right button held, the move does not,
 * so both can happen in the same frame.
 */
#include "cameras/DesktopCamera.hpp"

#include <array>
#include <utility>

#include "platform/core/reflection.hpp"
#include "platform/core/time.hpp"
#include "platform/input/input.hpp"

namespace arbook {

using namespace engine;

namespace {

const Input& input() {
    // Static because input() returns a reference, which must stay valid after the call.
    static const Input idle;  // nothing held, when no input is current
    const Input* current = Input::current();
    return current ? *current : idle;
}

}  // namespace

bool DesktopCamera::CycleCamera() const { return input().getKeyDown(KeyCode::C); }

CameraDelta DesktopCamera::CalculateNextTransform(const Vector3& right, const Vector3& /*up*/,
                                                  const Vector3& forward) const {
    const Input& in = input();
    CameraDelta delta;
    if (in.getMouseButton(1)) {
        // The axes are already per-frame amounts.
        float x = in.getAxis("Mouse X");
        float y = in.getAxis("Mouse Y");
        // Pitch about the rig's right axis applies first, then yaw about the world's up. With
        // LookSpeed 2, axes x = 3 and y = 1 give 6 degrees of yaw and -2 of pitch.
        delta.rotation = Quaternion::angleAxis(x * Camera.LookSpeed, Vector3::up()) *
                         Quaternion::angleAxis(-y * Camera.LookSpeed, right);
    }
    float step = Camera.MoveSpeed * Time::deltaTime();
    // Each held key replaces the move of the ones before it: the last one wins.
    const std::array<std::pair<KeyCode, Vector3>, 6> keys{{
        {KeyCode::W, forward},
        {KeyCode::S, -forward},
        {KeyCode::A, -right},
        {KeyCode::D, right},
        {KeyCode::E, Vector3::up()},
        {KeyCode::Q, Vector3::down()},
    }};
    // With W and D both held, D comes later in the table, so the rig moves one step right and not
    // diagonally.
    for (const auto& [key, direction] : keys)
        if (in.getKey(key)) delta.translation = direction * step;
    return delta;
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::DesktopCamera) {
    using arbook::DesktopCamera;
    t.dataAsset()
        .base<arbook::engine::DataAsset>()
        .field("Camera", &DesktopCamera::Camera)
        .method("CycleCamera", &DesktopCamera::CycleCamera);
}
