#pragma once
// The pointer event system: turns the primary pointer of the current Input
// (mouse button 0, which the first finger drives on a phone; the first touch
// when touches do not drive the mouse) into UI events.
//
// The hits come from the canvases' graphics and, for 3D objects with a
// collider, from every enabled PhysicsRaycaster (physics_raycaster.hpp); a UI
// element under the pointer is on top of any 3D object.
//
// It is a world service, made on first use (a canvas makes it when it
// wakes). On construction it adds its own hook at the input step (step 1 of
// the frame), so it must be made after the hook that takes the frame's input
// from the backend: it then reads that frame's input. Each frame:
//   1. press (button went down): the topmost raycast target under the pointer
//      is hit (draw_order.hpp). Down goes to the nearest object at or above
//      the hit with a down handler; that object, else the nearest with a
//      click handler, becomes pointerPress. The nearest with a drag handler
//      becomes pointerDrag and gets onInitializePotentialDrag.
//   2. movement while pressed: once the pointer is pixelDragThreshold (10)
//      pixels or more from where it went down, the press can no longer
//      click; on the first movement from then on (from the start, when a
//      handler cleared useDragThreshold) pointerDrag gets onBeginDrag, and
//      if pointerPress is another object it gets onPointerUp at once and
//      stops being the press: the drag has taken the pointer over. Every
//      frame the pointer moves while dragging, pointerDrag gets onDrag.
//   3. release (button went up): pointerPress gets onPointerUp wherever the
//      pointer is; then, if the press can still click and the nearest click
//      handler at or above the release's hit is pointerPress, it gets
//      onPointerClick; then, when dragging, pointerDrag gets onEndDrag.
//   4. the mouse wheel turned (Input::mouseScrollDelta): the nearest object
//      at or above the topmost hit under the mouse with a scroll handler gets
//      onScroll, pressed or not.
// A press and a release in the same frame make a click. Events go to every
// enabled behaviour of an active object that implements the event's
// interface, each call behind the call boundary ("OnPointerClick" etc. in
// the error line). Objects that are destroyed or deactivated during a press
// get nothing more.
#include <optional>
#include <vector>

#include "platform/core/math/vector2.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/pointer_events.hpp"

namespace arbook::engine {

class GameObject;
class Input;

class EventSystem final : public WorldService {
public:
    // Adds the input-step hook.
    explicit EventSystem(World& world);

    // The current world's event system, made on demand.
    static EventSystem& current();

    int pixelDragThreshold() const { return pixelDragThreshold_; }
    void setPixelDragThreshold(int pixels) { pixelDragThreshold_ = pixels; }
    // While off the pointer is ignored; a press in progress is dropped
    // without further events.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // Topmost first: UI elements (draw_order.hpp), then the objects whose
    // colliders the enabled PhysicsRaycasters hit, nearest first.
    std::vector<GameObject*> raycastAll(Vector2 screenPoint) const;
    GameObject* raycast(Vector2 screenPoint) const;
    // Whether a raycast target is under the pointer where it was last seen.
    bool isPointerOverGameObject() const;
    // The press in progress, or null.
    const PointerEventData* currentPress() const { return pressed_ ? &data_ : nullptr; }

    // One frame of pointer handling from Input::current(); the hook calls it.
    void process();
    void process(const Input& input);

private:
    void press(Vector2 position);
    void move(Vector2 position);
    void release(Vector2 position);
    void scroll(Vector2 position, Vector2 steps);

    World& world_;
    PointerEventData data_;
    Ref<GameObject> lastPress_;
    std::optional<Vector2> lastPosition_;
    int pixelDragThreshold_ = 10;
    bool enabled_ = true;
    bool pressed_ = false;
    bool touchHeld_ = false;
};

}  // namespace arbook::engine
