/*
 * Turns the current keys and mouse into camera movement and returns the picture seen after it.
 * Each latest() call moves the desk camera once and paints once, so key movement follows elapsed
 * seconds while the lift and the finger advance per call.
 */
#include "platform/synthetic_video/desk_camera_source.hpp"

#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/input/input.hpp"

namespace arbook::engine {

// desk_ keeps a reference to pages_, so pages_ must stay declared before it and be filled first.
DeskCameraSource::DeskCameraSource(std::vector<PageImage> pages) : pages_(std::move(pages)), desk_(pages_) {}

DeskCameraSource::DeskCameraSource(std::vector<PageImage> pages,
                                   std::vector<std::vector<std::uint8_t>> pagesRgb)
    : DeskCameraSource(std::move(pages)) {
    desk_.setColours(std::move(pagesRgb));
}

DeskCameraControls deskControlsFromInput(double seconds, double distance, double focalPixels) {
    DeskCameraControls c;
    const Input* input = Input::current();
    // Without input the controls stay zero and the camera holds still.
    if (!input) return c;
    const auto held = [&](KeyCode key) { return input->getKey(key) ? 1.0 : 0.0; };
    if (input->getKeyDown(KeyCode::N)) c.nextPage = 1;
    if (input->getKeyDown(KeyCode::P)) c.nextPage = -1;
    // A quarter of a metre a second across the desk, a fifth nearer or farther.
    c.moveX = (held(KeyCode::RightArrow) - held(KeyCode::LeftArrow)) * 0.25 * seconds;
    c.moveY = (held(KeyCode::UpArrow) - held(KeyCode::DownArrow)) * 0.25 * seconds;
    c.closer = (held(KeyCode::Z) - held(KeyCode::X)) * 0.2 * seconds;
    c.tilt = (held(KeyCode::T) - held(KeyCode::G)) * 40.0 * seconds;
    c.finger = input->getKey(KeyCode::F);
    // Dragging with the right button moves the desk under the mouse.
    if (input->getMouseButton(1) && focalPixels > 0) {
        // Converts pixels to metres at the view's centre: at 0.32 m with a focal length of 640
        // pixels, 10 pixels move the desk 5 mm. This adds to the arrow keys.
        c.moveX -= input->getAxis("Mouse X") * distance / focalPixels;
        c.moveY -= input->getAxis("Mouse Y") * distance / focalPixels;
    }
    return c;
}

std::optional<CameraFrame> DeskCameraSource::latest() {
    const std::size_t before = desk_.pageLookedAt();
    desk_.control(deskControlsFromInput(Time::unscaledDeltaTime(), desk_.distance(), desk_.intrinsics().fx));
    // The first frame logs too, although the page has not changed.
    if (desk_.pageLookedAt() != before || index_ == 0)
        Log::info("camera: the simulated camera looks at " + desk_.pageNameLookedAt());
    CameraFrame frame = desk_.frame();
    frame.index = index_++;
    return frame;
}

}  // namespace arbook::engine
