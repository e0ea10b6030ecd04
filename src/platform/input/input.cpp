/*
 * Turns the raw events of one frame into button, key and touch state that then stays fixed until
 * the next beginFrame. That call clears the one-frame flags, drops touches that finished in the
 * previous frame, polls the backend and applies pointer, key and touch events in that order; the
 * getters only read the result. Pointer events, the Mouse0 to Mouse2 keys and the first finger all
 * drive the same three button states, so a press from one source shows in both the button and the
 * key queries.
 */
#include "platform/input/input.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace arbook::engine {
namespace {

struct KeyNameEntry {
    std::string_view name;  // lower case, no separators
    KeyCode key;
};

// Extra spellings that keyFromName compares with an already normalised name, so an entry with a
// capital or a separator would never match.
constexpr KeyNameEntry kKeyAliases[] = {
    {"enter", KeyCode::Return},         {"esc", KeyCode::Escape},
    {"up", KeyCode::UpArrow},           {"down", KeyCode::DownArrow},
    {"left", KeyCode::LeftArrow},       {"right", KeyCode::RightArrow},
    {"leftctrl", KeyCode::LeftControl}, {"rightctrl", KeyCode::RightControl},
};

// Indexed by the KeyCode value, so the order must match the enum. A name too many fails to
// compile, but a missing one silently shifts those after it and leaves the last entry empty.
constexpr std::string_view kKeyNames[kKeyCodeCount] = {
    "None",       "A",           "B",
    "C",          "D",           "E",
    "F",          "G",           "H",
    "I",          "J",           "K",
    "L",          "M",           "N",
    "O",          "P",           "Q",
    "R",          "S",           "T",
    "U",          "V",           "W",
    "X",          "Y",           "Z",
    "Alpha0",     "Alpha1",      "Alpha2",
    "Alpha3",     "Alpha4",      "Alpha5",
    "Alpha6",     "Alpha7",      "Alpha8",
    "Alpha9",     "Space",       "Return",
    "Escape",     "Backspace",   "Tab",
    "Delete",     "UpArrow",     "DownArrow",
    "LeftArrow",  "RightArrow",  "LeftShift",
    "RightShift", "LeftControl", "RightControl",
    "LeftAlt",    "RightAlt",    "Mouse0",
    "Mouse1",     "Mouse2",
};

// Lowers ASCII letters without consulting the locale: "Left-Shift" and "left_shift" both become
// "leftshift".
std::string normaliseKeyName(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == ' ' || c == '_' || c == '-') continue;
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

// Ranks phases so that several events for one finger in a frame leave the strongest: a Moved after
// Began still reads Began, and a lift outranks both.
int phaseWeight(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Stationary:
            return 0;
        case TouchPhase::Moved:
            return 1;
        case TouchPhase::Began:
            return 2;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            return 3;
    }
    return 0;
}

bool isFinished(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

// Lets 3 to 6 through although only three states are stored; the getters test for button <= 2
// before they index the array.
void checkMouseButton(int button) {
    if (button < 0 || button > 6) throw std::invalid_argument("Invalid mouse button index.");
}

}  // namespace

std::optional<KeyCode> keyFromName(std::string_view name) {
    std::string wanted = normaliseKeyName(name);
    // A lone digit is an offset from Alpha0, so "7" gives Alpha7; this needs the ten digit keys to
    // stay consecutive in the enum.
    if (wanted.size() == 1 && wanted[0] >= '0' && wanted[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (wanted[0] - '0'));
    for (const auto& alias : kKeyAliases)
        if (alias.name == wanted) return alias.key;
    // Starts at 1 so that "none" gives no key rather than KeyCode::None.
    for (std::size_t i = 1; i < kKeyCodeCount; ++i)
        if (normaliseKeyName(kKeyNames[i]) == wanted) return static_cast<KeyCode>(i);
    return std::nullopt;
}

std::string_view keyName(KeyCode key) {
    auto index = static_cast<std::size_t>(key);
    return index < kKeyCodeCount ? kKeyNames[index] : std::string_view("None");
}

Input* Input::current() { return CurrentScope<Input>::find(); }

void Input::beginFrame(InputBackend& backend, float deltaTime) {
    // Only the edges are cleared; held carries over until a release arrives.
    for (auto& button : mouse_) button.down = button.up = false;
    for (auto& key : keys_) key.down = key.up = false;

    // A finished touch was kept for one frame so that its end could be read. It goes before the
    // new events are applied, so a reused finger id starts a fresh touch.
    std::erase_if(tracked_, [](const TrackedTouch& t) { return isFinished(t.touch.phase); });
    for (auto& t : tracked_) {
        // Movement is measured from here, not from the last event: moves from x = 10 to 14 and
        // then 20 in one frame give a delta of 10, not 6.
        t.frameStart = t.touch.position;
        t.sinceChange += deltaTime;
        t.changed = false;
        t.touch.phase = TouchPhase::Stationary;
        t.touch.deltaPosition = Vector2();
        t.touch.deltaTime = t.sinceChange;
    }

    frame_.clear();
    backend.poll(frame_);
    for (const auto& event : frame_.pointer) applyPointer(event);
    for (const auto& event : frame_.keys) applyKey(event);
    for (const auto& event : frame_.touches) applyTouch(event);
    // Reset only after all events, so several in one frame report the same time. With 0.1 s steps,
    // a touch that rests for one frame and moves in the next reports 0.2, then counts from zero
    // again.
    for (auto& t : tracked_)
        if (t.changed) t.sinceChange = 0.0f;

    mouseDeltaX_ = frame_.mouseDeltaX;
    mouseDeltaY_ = frame_.mouseDeltaY;
    mouseScrollDelta_ = frame_.scrollDelta;
    acceleration_ = frame_.acceleration;
    deviceOrientation_ = frame_.deviceOrientation;
}

// A press while already held changes nothing, so repeated down events don't raise the down flag
// again. A release and a new press in one frame leave held, down and up all true.
void Input::press(ButtonState& button) {
    if (button.held) return;
    button.held = true;
    button.down = true;
}

void Input::release(ButtonState& button) {
    if (!button.held) return;
    button.held = false;
    button.up = true;
}

void Input::applyPointer(const PointerEvent& event) {
    // Presses and releases carry a position too, and it counts even when the button number is then
    // ignored.
    mousePosition_ = Vector3(event.x, event.y, 0.0f);
    if (event.kind == PointerEvent::Kind::Move || event.button < 0 || event.button > 2) return;
    auto& button = mouse_[static_cast<std::size_t>(event.button)];
    if (event.kind == PointerEvent::Kind::Down)
        press(button);
    else
        release(button);
}

void Input::applyKey(const KeyEvent& event) {
    if (event.key == KeyCode::None) return;
    auto index = static_cast<std::size_t>(event.key);
    if (index >= kKeyCodeCount) return;
    // Mouse keys live in mouse_, so Mouse1 lands in mouse_[1] and its slot in keys_ is never used.
    // The >= test relies on the mouse keys being last in the enum.
    auto& state = event.key >= KeyCode::Mouse0 ? mouse_[index - static_cast<std::size_t>(KeyCode::Mouse0)]
                                               : keys_[index];
    if (event.down)
        press(state);
    else
        release(state);
}

void Input::applyTouch(const TouchEvent& event) {
    Vector2 position(event.x, event.y);
    auto it = std::find_if(tracked_.begin(), tracked_.end(),
                           [&](const TrackedTouch& t) { return t.touch.fingerId == event.fingerId; });
    // A finger that lifted earlier this frame and comes down again is a new touch.
    if (it != tracked_.end() && isFinished(it->touch.phase) && event.phase == TouchPhase::Began) {
        // The finger is appended again below, so it moves behind fingers that were already down.
        tracked_.erase(it);
        it = tracked_.end();
    }

    if (it == tracked_.end()) {
        // A finger is always seen beginning before anything else; a lift for a
        // finger never seen down is dropped.
        if (isFinished(event.phase)) return;
        TrackedTouch t;
        t.touch.fingerId = event.fingerId;
        t.touch.position = position;
        t.touch.phase = TouchPhase::Began;
        t.touch.tapCount = event.tapCount;
        t.frameStart = position;
        t.changed = true;
        tracked_.push_back(t);
        // The role is free only while no finger holds it. When the primary finger lifts, one
        // already down doesn't inherit it; the next new finger does.
        if (simulateMouseWithTouches_ && !primaryFinger_) {
            primaryFinger_ = event.fingerId;
            mousePosition_ = Vector3(event.x, event.y, 0.0f);
            press(mouse_[0]);
        }
        return;
    }

    TrackedTouch& t = *it;
    // The first lift is final for this frame: later events can't move the touch or revive it,
    // except the new Began handled above.
    if (isFinished(t.touch.phase)) return;
    t.touch.position = position;
    t.touch.deltaPosition = position - t.frameStart;
    t.touch.tapCount = event.tapCount;
    if (phaseWeight(event.phase) > phaseWeight(t.touch.phase)) t.touch.phase = event.phase;
    // A Stationary event may refresh the position and tap count but doesn't restart the timer.
    if (event.phase != TouchPhase::Stationary) {
        t.touch.deltaTime = t.sinceChange;
        t.changed = true;
    }
    if (!simulateMouseWithTouches_ || primaryFinger_ != event.fingerId) return;
    mousePosition_ = Vector3(event.x, event.y, 0.0f);
    if (isFinished(event.phase)) {
        release(mouse_[0]);
        primaryFinger_.reset();
    }
}

// None and codes outside the enum share one state that is never pressed, so the key getters need
// no range check.
const Input::ButtonState& Input::keyState(KeyCode key) const {
    static const ButtonState kNeverPressed;
    auto index = static_cast<std::size_t>(key);
    if (key == KeyCode::None || index >= kKeyCodeCount) return kNeverPressed;
    if (key >= KeyCode::Mouse0) return mouse_[index - static_cast<std::size_t>(KeyCode::Mouse0)];
    return keys_[index];
}

bool Input::getMouseButtonDown(int button) const {
    checkMouseButton(button);
    return button <= 2 && mouse_[static_cast<std::size_t>(button)].down;
}

bool Input::getMouseButton(int button) const {
    checkMouseButton(button);
    return button <= 2 && mouse_[static_cast<std::size_t>(button)].held;
}

bool Input::getMouseButtonUp(int button) const {
    checkMouseButton(button);
    return button <= 2 && mouse_[static_cast<std::size_t>(button)].up;
}

float Input::getAxis(std::string_view name) const {
    // Opposite keys cancel: D and A together give 1 - 1 = 0, while D with the right arrow still
    // gives 1.
    auto held = [this](KeyCode a, KeyCode b) { return getKey(a) || getKey(b) ? 1.0f : 0.0f; };
    if (name == "Mouse X") return mouseDeltaX_;
    if (name == "Mouse Y") return mouseDeltaY_;
    if (name == "Mouse ScrollWheel") return mouseScrollDelta_.y;
    if (name == "Horizontal")
        return held(KeyCode::D, KeyCode::RightArrow) - held(KeyCode::A, KeyCode::LeftArrow);
    if (name == "Vertical") return held(KeyCode::W, KeyCode::UpArrow) - held(KeyCode::S, KeyCode::DownArrow);
    throw std::invalid_argument("Input Axis " + std::string(name) + " is not setup.");
}

bool Input::getKeyDown(KeyCode key) const { return keyState(key).down; }
bool Input::getKey(KeyCode key) const { return keyState(key).held; }
bool Input::getKeyUp(KeyCode key) const { return keyState(key).up; }

// Because mouse_ is included, a first finger simulating button 0 counts here as well.
bool Input::anyKeyDown() const {
    auto down = [](const ButtonState& b) { return b.down; };
    return std::any_of(keys_.begin(), keys_.end(), down) || std::any_of(mouse_.begin(), mouse_.end(), down);
}

bool Input::anyKey() const {
    auto held = [](const ButtonState& b) { return b.held; };
    return std::any_of(keys_.begin(), keys_.end(), held) || std::any_of(mouse_.begin(), mouse_.end(), held);
}

Touch Input::getTouch(int index) const {
    if (index < 0 || index >= touchCount()) throw std::out_of_range("Index out of bounds.");
    // Returns a copy, which stays valid when the next beginFrame changes the list.
    return tracked_[static_cast<std::size_t>(index)].touch;
}

}  // namespace arbook::engine
