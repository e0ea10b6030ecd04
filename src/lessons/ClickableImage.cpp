/*
 * Moves an image by the pointer's step between two drag events and keeps the step only if the
 * whole image is still on screen. onBeginDrag has to come first, because it sets the point from
 * which the first step is measured.
 */
#include "lessons/ClickableImage.hpp"

#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/required.hpp"
#include "platform/core/transform.hpp"
#include "platform/device/screen.hpp"
#include "platform/ui/rect_transform.hpp"

namespace arbook {

using namespace engine;

void ClickableImage::onBeginDrag(PointerEventData& eventData) {
    Log::info("Begin Drag");
    lastMousePosition = eventData.position;
}

void ClickableImage::onDrag(PointerEventData& eventData) {
    const Vector2 movement = eventData.position - lastMousePosition;
    Transform& image = transform();
    const Vector3 before = image.position();
    image.setPosition(Vector3(before.x + movement.x, before.y + movement.y, before.z));
    // The step is tried on the real transform because the corner test reads the corners from
    // there. A refusal undoes both axes: a step of (5, -3) that fails only at the bottom loses its
    // 5 in x too.
    if (!IsImageInsideScreen(requireComponent<RectTransform>(gameObject()))) image.setPosition(before);
    // Recorded even when the step was refused: what the pointer moved
    // meanwhile is lost, so the image never jumps to catch up.
    lastMousePosition = eventData.position;
}

void ClickableImage::onEndDrag(PointerEventData& /*eventData*/) {}

void ClickableImage::onPointerClick(PointerEventData& /*eventData*/) { Log::info("clicked"); }

bool ClickableImage::IsImageInsideScreen(const RectTransform& rectTransform) {
    const Screen* screen = Screen::current();
    // Without a screen there is nowhere to be inside.
    if (!screen) return false;
    const auto width = static_cast<float>(screen->width());
    const auto height = static_cast<float>(screen->height());
    int visibleCorners = 0;
    // The upper bounds are exclusive: on a screen 1920 wide, x = 1919.5 is inside and x = 1920 is
    // not.
    for (const Vector3& corner : rectTransform.worldCorners())
        if (corner.x >= 0.0f && corner.x < width && corner.y >= 0.0f && corner.y < height) ++visibleCorners;
    return visibleCorners == 4;
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::ClickableImage) {
    using arbook::ClickableImage;
    t.component().base<arbook::engine::Behaviour>().field("lastMousePosition",
                                                          &ClickableImage::lastMousePosition);
}
