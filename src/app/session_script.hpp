#pragma once
// Session scripts drive the headless runner. The whole script is parsed and
// checked before the content starts playing, so a typo on line 80 fails at once
// instead of after a minute of simulated time. The format is described for
// users in docs/session-format.md.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace arbook::runner {

// `[SCENE:]ROOT/CHILD/...` by object names; without a scene every loaded scene
// is searched.
struct ObjectPath {
    std::optional<std::string> scene;
    std::vector<std::string> segments;  // never empty, no empty names
    bool operator==(const ObjectPath&) const = default;
};

enum class PointerAction { Down, Move, Up, Tap };
enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };
enum class DeviceKind { Handheld, Desktop, Console, Unknown };
enum class LocationState { Off, Failing, Initializing, Running };
enum class TrackerEvent { Found, Lost, VirtualPress, VirtualRelease };
enum class ObjectState { Active, Inactive, Missing };
enum class SceneState { Loaded, Unloaded, Active };
enum class CompareOp { Equal, NotEqual, Less, Greater, Approx };

// Time. Seconds are simulated time, never wall-clock time. A frame lasts at
// least minFrameSeconds (a shorter one rounds whole waits into billions of
// frames), and one wait, drag or `until ... within` runs at most maxWaitFrames.
inline constexpr double minFrameSeconds = 0.0001;
inline constexpr std::int64_t maxWaitFrames = 1'000'000;
struct Dt {
    double seconds = 0;
    bool operator==(const Dt&) const = default;
};
struct Frames {
    int count = 0;
    bool operator==(const Frames&) const = default;
};
struct Wait {
    double seconds = 0;
    bool operator==(const Wait&) const = default;
};
struct UntilLog {
    std::string text;
    double within = 10;
    bool operator==(const UntilLog&) const = default;
};

// Pointer, in screen pixels with the origin at the bottom-left corner.
struct Pointer {
    PointerAction action = PointerAction::Down;
    double x = 0, y = 0;
    bool operator==(const Pointer&) const = default;
};
struct Drag {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, seconds = 0;
    bool operator==(const Drag&) const = default;
};
struct Click {
    ObjectPath path;
    bool operator==(const Click&) const = default;
};

// Mouse and keyboard.
struct MouseButton {
    int button = 0;
    bool down = false;
    bool operator==(const MouseButton&) const = default;
};
struct Axes {
    double dx = 0, dy = 0;
    bool operator==(const Axes&) const = default;
};
// Mouse wheel steps: dy up (away from the user) positive, dx to the right.
struct Scroll {
    double dx = 0, dy = 0;
    bool operator==(const Scroll&) const = default;
};
struct Key {
    std::string name;
    bool down = false;
    bool operator==(const Key&) const = default;
};
struct Press {
    std::string name;
    bool operator==(const Press&) const = default;
};

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;
    int taps = 1;
    bool operator==(const Touch&) const = default;
};

// Device.
struct Accel {
    double x = 0, y = 0, z = 0;
    bool operator==(const Accel&) const = default;
};
struct Orientation {
    ScreenOrientation value = ScreenOrientation::Portrait;
    bool operator==(const Orientation&) const = default;
};
struct Device {
    DeviceKind kind = DeviceKind::Unknown;
    bool operator==(const Device&) const = default;
};
struct Screen {
    int width = 0, height = 0;
    bool operator==(const Screen&) const = default;
};
struct Pause {
    bool operator==(const Pause&) const = default;
};
struct Resume {
    bool operator==(const Resume&) const = default;
};
struct Quit {
    bool operator==(const Quit&) const = default;
};
// The fix fields are only meaningful while running; they stay zero otherwise.
struct Location {
    LocationState state = LocationState::Off;
    double latitude = 0, longitude = 0, altitude = 0, accuracy = 0, timestamp = 0;
    bool operator==(const Location&) const = default;
};

// `together` ... `end`: the input lines between them (pointer down/move/up,
// mouse buttons, axes, keys, touches, device settings) reach the same frame,
// which runs at `end` (three fingers landing at once).
struct Together {
    bool operator==(const Together&) const = default;
};
struct End {
    bool operator==(const End&) const = default;
};

// Scenes of the build list, by name: what a button of the app would ask for.
struct SceneLoad {
    std::string name;
    bool additive = false;
    bool operator==(const SceneLoad&) const = default;
};
struct SceneUnload {
    std::string name;
    bool operator==(const SceneUnload&) const = default;
};

// AR image targets and their virtual buttons.
struct Tracker {
    TrackerEvent event = TrackerEvent::Found;
    std::string name;
    bool operator==(const Tracker&) const = default;
};

// Expectations.
struct ExpectLog {
    std::string text;
    bool negate = false;  // `expect nolog`
    // `expect log "TEXT" count N`: exactly N lines so far contain TEXT.
    std::optional<std::int64_t> count;
    bool operator==(const ExpectLog&) const = default;
};
struct ExpectObject {
    ObjectPath path;
    ObjectState state = ObjectState::Active;
    bool operator==(const ExpectObject&) const = default;
};
struct ExpectScene {
    std::string name;
    SceneState state = SceneState::Loaded;
    bool operator==(const ExpectScene&) const = default;
};
// The value stays text: only the executor knows the member's type.
struct ExpectMember {
    ObjectPath path;
    std::string component;
    std::string member;
    CompareOp op = CompareOp::Equal;
    std::string value;
    bool quoted = false;
    // A material's shader property after the member that holds the material:
    // `MeshRenderer.material._Cutoff` gives {"_Cutoff"}, a texture's offset
    // {"_MainTex", "offset"}, the enabled keywords {"keywords"}.
    std::vector<std::string> parts;
    bool operator==(const ExpectMember&) const = default;
};

// `expect setting KEY OP VALUE`, `expect nosetting KEY`: the stored settings
// as saved (read from the file), also after the app quit.
struct ExpectSetting {
    std::string key;
    bool negate = false;
    CompareOp op = CompareOp::Equal;
    std::string value;
    bool quoted = false;
    bool operator==(const ExpectSetting&) const = default;
};

struct Log {
    std::string text;
    bool operator==(const Log&) const = default;
};
// Writes what the last frame showed to a PNG file (offscreen or in a window).
struct Screenshot {
    std::string file;
    bool operator==(const Screenshot&) const = default;
};

using Action = std::variant<Dt, Frames, Wait, UntilLog, Pointer, Drag, Click, MouseButton, Axes, Scroll, Key,
                            Press, Touch, Accel, Orientation, Device, Screen, Pause, Resume, Quit, Location,
                            Together, End, SceneLoad, SceneUnload, Tracker, ExpectLog, ExpectObject,
                            ExpectScene, ExpectMember, ExpectSetting, Log, Screenshot>;

struct SessionCommand {
    int line = 0;  // 1-based line in the script
    Action action;
    bool operator==(const SessionCommand&) const = default;
};

struct SessionScript {
    std::string file;
    std::vector<SessionCommand> commands;
};

struct ParseResult {
    SessionScript script;             // the commands that parsed, even when some lines did not
    std::vector<std::string> errors;  // "FILE:LINE: message", in line order
    bool ok() const { return errors.empty(); }
};

ParseResult parseSessionScript(std::string_view text, std::string fileName);
ParseResult loadSessionScript(const std::filesystem::path& path);

// The command as a script line (without the line number), in a form that parses
// back to the same command.
std::string describe(const SessionCommand& command);

}  // namespace arbook::runner
