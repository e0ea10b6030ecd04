/*
 * Runs one pointer through press, movement and release, once per input step. process() reduces
 * touch or mouse input to a single reading and calls press(), move() and release() in that order.
 * data_ carries the press between frames and pressed_ tells whether one is in progress. Targets
 * come from hit tests followed by a climb through the parents, and execute() delivers the events.
 * Handlers may destroy objects, so targets needed across several calls are held as references.
 */
#include "platform/ui/event_system.hpp"

#include <algorithm>

#include "platform/core/call_boundary.hpp"
#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/draw_order.hpp"
#include "platform/ui/physics_raycaster.hpp"

namespace arbook::engine {

namespace {

// Presses closer together than this on one element count as a double click.
constexpr double kMultiClickSeconds = 0.3;

template <class Handler>
bool handles(const GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    for (const auto& component : object.components()) {
        auto* behaviour = dynamic_cast<Behaviour*>(component.get());
        // A disabled handler does not count, so handlerAtOrAbove() climbs past an object whose
        // matching handlers are all disabled.
        if (behaviour && behaviour->enabled() && dynamic_cast<Handler*>(behaviour)) return true;
    }
    return false;
}

template <class Handler>
GameObject* handlerAtOrAbove(GameObject* object) {
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
        if (handles<Handler>(t->gameObject())) return &t->gameObject();
    return nullptr;
}

// Calls every enabled handler on the object. The components are taken first:
// a handler may add or destroy components while the others wait.
template <class Handler, class Call>
void execute(const Ref<GameObject>& target, const char* operation, Call&& call) {
    GameObject* object = target.get();
    if (!object || !object->activeInHierarchy()) return;
    // Handles are stored instead of pointers so that a component destroyed by an earlier handler
    // can be recognised by its null object.
    std::vector<ObjectHandle> receivers;
    for (const auto& component : object->components())
        if (dynamic_cast<Handler*>(component.get())) receivers.push_back(component->handle());
    for (const ObjectHandle& handle : receivers) {
        auto* behaviour = handle->object ? dynamic_cast<Behaviour*>(handle->object) : nullptr;
        // Checked again before each call, because an earlier handler may have disabled this
        // component or deactivated its object.
        if (!behaviour || !behaviour->isActiveAndEnabled()) continue;
        Handler* handler = dynamic_cast<Handler*>(behaviour);
        guardedCall(behaviour, operation, [&] { call(*handler); });
    }
}

struct PointerReading {
    Vector2 position;
    bool down = false;
    bool up = false;
    bool held = false;
};

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
    world.addHook(FrameStep::Input, [this] { process(); });
}

EventSystem& EventSystem::current() { return World::current().service<EventSystem>(); }

void EventSystem::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        pressed_ = false;
        data_ = PointerEventData{};
    }
}

std::vector<GameObject*> EventSystem::raycastAll(Vector2 screenPoint) const {
    std::vector<GameObject*> hits = engine::raycastAll(world_, screenPoint);
    // An object already hit as a UI element, or by an earlier raycaster, keeps its first place and
    // is not listed twice.
    for (GameObject* object : physicsRaycastAll(world_, screenPoint))
        if (std::find(hits.begin(), hits.end(), object) == hits.end()) hits.push_back(object);
    return hits;
}

GameObject* EventSystem::raycast(Vector2 screenPoint) const {
    // Colliders are tested only when no UI element was hit.
    if (GameObject* element = engine::raycast(world_, screenPoint)) return element;
    const std::vector<GameObject*> objects = physicsRaycastAll(world_, screenPoint);
    return objects.empty() ? nullptr : objects.front();
}

// Over the interface only: a 3D object under the pointer does not keep the
// viewing cameras from taking a drag.
bool EventSystem::isPointerOverGameObject() const {
    // No position is known until the first enabled process() call, and the answer is false until
    // then.
    return lastPosition_ && engine::raycast(world_, *lastPosition_);
}

void EventSystem::process() {
    if (const Input* input = Input::current()) process(*input);
}

void EventSystem::process(const Input& input) {
    if (!enabled_) return;
    PointerReading pointer;
    if (!input.simulateMouseWithTouches() && input.touchCount() > 0) {
        const Touch touch = input.getTouch(0);
        const bool finished = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        pointer.position = touch.position;
        // A touch that began and ended within one frame reads as ended only.
        pointer.down = touch.phase == TouchPhase::Began || (finished && !touchHeld_);
        // A touch first seen as finished sets both down and up, so press() and release() run in
        // the same frame.
        pointer.up = finished;
        pointer.held = !finished;
        touchHeld_ = !finished;
    } else {
        const Vector3 mouse = input.mousePosition();
        pointer.position = Vector2(mouse.x, mouse.y);
        pointer.down = input.getMouseButtonDown(0);
        pointer.up = input.getMouseButtonUp(0);
        pointer.held = input.getMouseButton(0);
        touchHeld_ = false;
    }
    lastPosition_ = pointer.position;

    if (pointer.down) {
        // A new press while one is still open ends the old one first; otherwise press() would
        // reset data_ and the old target would miss its pointer up.
        if (pressed_) release(pointer.position);
        press(pointer.position);
    }
    // pressed_ is read again because a handler called by press() may have switched the system off.
    // In the frame of the press the delta is zero, so no drag starts. In the frame of the release
    // the last movement is still counted before the click is decided.
    if (pressed_) move(pointer.position);
    // Testing held as well ends a press whose up event was never seen.
    if (pressed_ && (pointer.up || !pointer.held)) release(pointer.position);
    if (const Vector2 wheel = input.mouseScrollDelta(); wheel != Vector2::zero()) {
        // The wheel belongs to the mouse, so its position is used even when the pointer reading
        // came from a touch.
        const Vector3 mouse = input.mousePosition();
        scroll(Vector2(mouse.x, mouse.y), wheel);
    }
}

void EventSystem::scroll(Vector2 position, Vector2 steps) {
    // Separate event data keeps a scroll during a press from altering that press.
    PointerEventData data;
    data.position = position;
    data.scrollDelta = steps;
    GameObject* hit = raycast(position);
    data.pointerCurrentRaycast = hit;
    execute<ScrollHandler>(Ref<GameObject>(handlerAtOrAbove<ScrollHandler>(hit)), "OnScroll",
                           [&data](ScrollHandler& h) { h.onScroll(data); });
}

void EventSystem::press(Vector2 position) {
    // The click count and time are saved across the reset because the double-click test compares
    // with the previous press.
    const int clickCount = data_.clickCount;
    const double clickTime = data_.clickTime;
    data_ = PointerEventData{};
    data_.position = position;
    data_.pressPosition = position;
    data_.eligibleForClick = true;

    GameObject* hit = raycast(position);
    data_.pointerCurrentRaycast = hit;
    data_.rawPointerPress = hit;
    GameObject* downHandler = handlerAtOrAbove<PointerDownHandler>(hit);
    GameObject* pressTarget = downHandler ? downHandler : handlerAtOrAbove<PointerClickHandler>(hit);
    const double now = world_.clock().unscaledTime;
    // Each press is timed from the one before: presses on one target at 1.00, 1.25 and 1.50
    // seconds count 1, 2 and 3, and another at 1.90 starts again at 1. Unscaled time keeps the
    // interval independent of the time scale.
    const bool again = pressTarget && lastPress_.get() == pressTarget && now - clickTime < kMultiClickSeconds;
    data_.clickCount = again ? clickCount + 1 : 1;
    data_.clickTime = now;
    data_.pointerPress = pressTarget;
    data_.pointerDrag = handlerAtOrAbove<DragHandler>(hit);
    // Set before any handler runs, so currentPress() already answers inside them.
    pressed_ = true;

    // The targets are kept as references: a handler may destroy the next one.
    const Ref<GameObject> drag = data_.pointerDrag;
    execute<PointerDownHandler>(Ref<GameObject>(downHandler), "OnPointerDown",
                                [this](PointerDownHandler& h) { h.onPointerDown(data_); });
    execute<InitializePotentialDragHandler>(
        drag, "OnInitializePotentialDrag",
        [this](InitializePotentialDragHandler& h) { h.onInitializePotentialDrag(data_); });
}

void EventSystem::move(Vector2 position) {
    // The delta runs from the previous frame's position, while the threshold below is measured
    // from where the press began.
    data_.delta = position - data_.position;
    data_.position = position;
    const bool moving = data_.delta != Vector2::zero();
    const float threshold = static_cast<float>(pixelDragThreshold_);
    // Squared lengths avoid a square root: with the default threshold of 10, a move of (6, 8)
    // gives 36 + 64 = 100 and rules out the click. Moving back does not restore it.
    if (data_.eligibleForClick && (position - data_.pressPosition).sqrMagnitude() >= threshold * threshold)
        data_.eligibleForClick = false;

    // If a handler cleared useDragThreshold, a drag can start while the press may still click; an
    // object that is both press and drag target can then get a click and an end of drag.
    if (!data_.dragging && data_.pointerDrag && moving &&
        (!data_.eligibleForClick || !data_.useDragThreshold)) {
        data_.dragging = true;
        const Ref<GameObject> drag = data_.pointerDrag;
        execute<BeginDragHandler>(drag, "OnBeginDrag", [this](BeginDragHandler& h) { h.onBeginDrag(data_); });
        const Ref<GameObject> press = data_.pointerPress;
        if (press && press != drag) {
            execute<PointerUpHandler>(press, "OnPointerUp",
                                      [this](PointerUpHandler& h) { h.onPointerUp(data_); });
            // Clearing the press keeps release() from sending a second pointer up or a click.
            data_.pointerPress = nullptr;
            data_.rawPointerPress = nullptr;
        }
    }
    // Not an else branch: the movement that begins a drag is also delivered as its first onDrag.
    if (data_.dragging && moving)
        execute<DragHandler>(Ref<GameObject>(data_.pointerDrag), "OnDrag",
                             [this](DragHandler& h) { h.onDrag(data_); });
}

void EventSystem::release(Vector2 position) {
    data_.position = position;
    // The hit is taken anew, since what lies under the pointer may have changed since the press.
    GameObject* hit = raycast(position);
    data_.pointerCurrentRaycast = hit;
    const Ref<GameObject> press = data_.pointerPress;
    const Ref<GameObject> drag = data_.pointerDrag;
    execute<PointerUpHandler>(press, "OnPointerUp", [this](PointerUpHandler& h) { h.onPointerUp(data_); });
    // Objects are compared, not hits, so pressing one child of a button and releasing over another
    // still clicks. If a child with only a down handler took the press, a click handler on its
    // parent gets no click.
    if (press && data_.eligibleForClick && handlerAtOrAbove<PointerClickHandler>(hit) == press.get())
        execute<PointerClickHandler>(press, "OnPointerClick",
                                     [this](PointerClickHandler& h) { h.onPointerClick(data_); });
    if (data_.dragging)
        execute<EndDragHandler>(drag, "OnEndDrag", [this](EndDragHandler& h) { h.onEndDrag(data_); });
    // Remembered for the next press's click count. After a drag took the pointer from another
    // object this is null, so the next press counts as 1.
    lastPress_ = press;
    data_.pointerPress = nullptr;
    data_.rawPointerPress = nullptr;
    // Only the targets and flags are cleared; the click count and time stay in data_ for the next
    // press().
    data_.pointerDrag = nullptr;
    data_.dragging = false;
    data_.eligibleForClick = false;
    pressed_ = false;
}

}  // namespace arbook::engine
