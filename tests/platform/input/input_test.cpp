/*
 * Scripted mouse, key, wheel, axis and acceleration events are queued in a ScriptedInput and taken
 * over by Input when a frame begins; the tests then read the state through Input's getters. Down
 * and up readings, mouse axes and wheel turns last for one frame, while held buttons, the pointer
 * position and acceleration stay until changed. Events queued after a frame has begun show only in
 * the next one, so each test queues first, calls frame() and then reads. Separate tests cover the
 * names of keys and the scope that makes an Input current.
 */
#include "platform/input/input.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/input/scripted_input.hpp"

namespace arbook::engine {
namespace {

// The three answers for one button in one frame, compared as a whole so that a test also notices
// an answer that should have been false. The member order is the order of the braces in the
// constants below.
struct ButtonReading {
    bool down, held, up;
    friend bool operator==(const ButtonReading&, const ButtonReading&) = default;
};

ButtonReading mouseButton(const Input& input, int button) {
    return {input.getMouseButtonDown(button), input.getMouseButton(button), input.getMouseButtonUp(button)};
}

ButtonReading key(const Input& input, KeyCode code) {
    return {input.getKeyDown(code), input.getKey(code), input.getKeyUp(code)};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ButtonReading; failures then print the three answers in words.
void PrintTo(const ButtonReading& r, std::ostream* os) {
    *os << "{down " << r.down << ", held " << r.held << ", up " << r.up << "}";
}

constexpr ButtonReading kIdle{false, false, false};
// The frame of the press already counts as held, whereas the frame of the release (kWentUp) no
// longer does.
constexpr ButtonReading kWentDown{true, true, false};
constexpr ButtonReading kHeld{false, true, false};
constexpr ButtonReading kWentUp{false, false, true};
// A click that begins and ends between two frames: both edges are reported, so it is not lost, but
// nothing is held at the end of the frame.
constexpr ButtonReading kDownAndUp{true, false, true};

class InputTest : public ::testing::Test {
protected:
    // Starts the next frame with whatever the script has queued since the last call. Calling it
    // with nothing queued is how the tests let one-frame readings run out.
    void frame(float deltaTime = 0.02f) { input.beginFrame(script, deltaTime); }
    ScriptedInput script;
    Input input;
};

TEST_F(InputTest, MouseButtonGoesDownIsHeldAndGoesUp) {
    script.mouseDown(1, 10, 20);
    frame();
    EXPECT_EQ(mouseButton(input, 1), kWentDown);
    EXPECT_EQ(mouseButton(input, 0), kIdle);
    EXPECT_EQ(input.mousePosition(), Vector3(10, 20, 0));
    // Nothing changes within a frame, however often it is read.
    EXPECT_EQ(mouseButton(input, 1), kWentDown);

    frame();
    EXPECT_EQ(mouseButton(input, 1), kHeld);

    // Press and release events carry a position of their own, so the pointer moves to (30, 40)
    // without a separate move event.
    script.mouseUp(1, 30, 40);
    frame();
    EXPECT_EQ(mouseButton(input, 1), kWentUp);
    EXPECT_EQ(input.mousePosition(), Vector3(30, 40, 0));

    frame();
    EXPECT_EQ(mouseButton(input, 1), kIdle);
}

TEST_F(InputTest, DownAndUpInOneFrameShowBothWithoutHolding) {
    script.mouseDown(0, 5, 5);
    script.mouseUp(0, 5, 5);
    frame();
    EXPECT_EQ(mouseButton(input, 0), kDownAndUp);
    // anyKeyDown follows the press edge and anyKey the held state, so a full click within one
    // frame gives true and false.
    EXPECT_TRUE(input.anyKeyDown());
    EXPECT_FALSE(input.anyKey());
    frame();
    EXPECT_EQ(mouseButton(input, 0), kIdle);

    // Released and pressed again within one frame: still held afterwards.
    script.mouseDown(0, 5, 5);
    frame();
    // The button is already held from the frame before, so this release is real and the press
    // after it is a new one. All three answers are then true: both edges happened, and the last
    // event leaves the button held.
    script.mouseUp(0, 5, 5);
    script.mouseDown(0, 6, 6);
    frame();
    EXPECT_EQ(mouseButton(input, 0), (ButtonReading{true, true, true}));
}

TEST_F(InputTest, RepeatedPressesAndStrayReleasesCountOnce) {
    // A release without a press before it changes nothing; it must not show up as an up edge.
    script.mouseUp(2, 0, 0);
    frame();
    EXPECT_EQ(mouseButton(input, 2), kIdle);
    script.mouseDown(2, 0, 0);
    script.mouseDown(2, 0, 0);
    frame();
    EXPECT_EQ(mouseButton(input, 2), kWentDown);
    // A press of a button that is already held gives no second down edge; the state just goes on
    // as held.
    script.mouseDown(2, 0, 0);
    frame();
    EXPECT_EQ(mouseButton(input, 2), kHeld);
}

// Input accepts numbers 0 to 6 and answers false for those that are not pressed; outside that
// range it throws. The script can press only buttons 0 to 2, so 3 is refused there although it may
// be read.
TEST_F(InputTest, MouseButtonNumbers) {
    EXPECT_FALSE(input.getMouseButton(3));
    EXPECT_FALSE(input.getMouseButtonDown(6));
    EXPECT_THROW(input.getMouseButton(-1), std::invalid_argument);
    EXPECT_THROW(input.getMouseButtonUp(7), std::invalid_argument);
    EXPECT_THROW(script.mouseDown(3, 0, 0), std::invalid_argument);
}

TEST_F(InputTest, MovesApplyInOrder) {
    script.mouseMove(1, 1);
    script.mouseMove(2, 3);
    frame();
    EXPECT_EQ(input.mousePosition(), Vector3(2, 3, 0));
    // No event is queued for this frame, so the position has to come from the state kept in Input.
    frame();
    EXPECT_EQ(input.mousePosition(), Vector3(2, 3, 0)) << "the pointer stays where it was";
}

TEST_F(InputTest, MouseAxesLastOneFrame) {
    // A second call within a frame replaces the first: the result is 1.5 and -2, not the sums 2
    // and 7.
    script.setAxes(0.5f, 9.0f);
    script.setAxes(1.5f, -2.0f);
    frame();
    EXPECT_EQ(input.getAxis("Mouse X"), 1.5f);
    EXPECT_EQ(input.getAxis("Mouse Y"), -2.0f);
    EXPECT_EQ(input.getAxisRaw("Mouse X"), 1.5f);
    frame();
    EXPECT_EQ(input.getAxis("Mouse X"), 0.0f);
    EXPECT_EQ(input.getAxis("Mouse Y"), 0.0f);
}

TEST_F(InputTest, WheelStepsOfOneFrameAddUpAndLastThatFrame) {
    // Wheel turns add up, unlike the mouse axes: 0 + 0.5 gives 0.5 across and -1 - 1.5 gives -2.5
    // down.
    script.scroll(0.0f, -1.0f);
    script.scroll(0.5f, -1.5f);
    EXPECT_TRUE(script.hasPending()) << "a wheel turn alone is input for the next frame";
    frame();
    EXPECT_EQ(input.mouseScrollDelta(), Vector2(0.5f, -2.5f));
    EXPECT_EQ(input.getAxis("Mouse ScrollWheel"), -2.5f) << "the wheel axis is the vertical turn";
    frame();
    EXPECT_EQ(input.mouseScrollDelta(), Vector2());
    EXPECT_EQ(input.getAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(InputTest, KeyAxesAreRaw) {
    struct Case {
        std::vector<KeyCode> held;
        float horizontal, vertical;
    };
    // Opposite keys cancel to 0, and two keys for the same direction still give 1, not 2. The
    // values jump straight to -1, 0 or 1 in the first frame, with no smoothing.
    const Case cases[] = {
        {{}, 0, 0},
        {{KeyCode::D}, 1, 0},
        {{KeyCode::RightArrow}, 1, 0},
        {{KeyCode::A}, -1, 0},
        {{KeyCode::LeftArrow}, -1, 0},
        {{KeyCode::A, KeyCode::D}, 0, 0},
        {{KeyCode::D, KeyCode::RightArrow}, 1, 0},
        {{KeyCode::W}, 0, 1},
        {{KeyCode::UpArrow}, 0, 1},
        {{KeyCode::S}, 0, -1},
        {{KeyCode::DownArrow}, 0, -1},
        {{KeyCode::W, KeyCode::A}, -1, 1},
        {{KeyCode::Space}, 0, 0},
    };
    for (const auto& c : cases) {
        for (KeyCode k : c.held) script.keyDown(k);
        frame();
        EXPECT_EQ(input.getAxis("Horizontal"), c.horizontal);
        EXPECT_EQ(input.getAxis("Vertical"), c.vertical);
        // Releasing the keys returns the shared fixture to neutral; otherwise one case's keys
        // would still count in the next.
        for (KeyCode k : c.held) script.keyUp(k);
        frame();
        EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);
    }
}

TEST_F(InputTest, UnknownAxisNamesThrowTheEngineMessage) {
    // Names are matched exactly, so "horizontal" in lower case is as unknown as an empty name.
    for (std::string name : {"Jump", "horizontal", "Mouse Z", ""}) {
        try {
            input.getAxis(name);
            // Reached only when getAxis did not throw, which must count as a failure too.
            ADD_FAILURE() << name;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "Input Axis " + name + " is not setup.");
        }
    }
}

TEST_F(InputTest, KeysGoDownAreHeldAndGoUp) {
    script.keyDown(KeyCode::Space);
    frame();
    EXPECT_EQ(key(input, KeyCode::Space), kWentDown);
    EXPECT_EQ(key(input, KeyCode::Return), kIdle);
    EXPECT_TRUE(input.anyKeyDown());
    EXPECT_TRUE(input.anyKey());
    frame();
    EXPECT_EQ(key(input, KeyCode::Space), kHeld);
    // The key is still held but was pressed a frame earlier, so only anyKey stays true.
    EXPECT_FALSE(input.anyKeyDown());
    EXPECT_TRUE(input.anyKey());
    script.keyUp(KeyCode::Space);
    frame();
    EXPECT_EQ(key(input, KeyCode::Space), kWentUp);
    EXPECT_FALSE(input.anyKey());

    script.keyDown(KeyCode::Escape);
    script.keyUp(KeyCode::Escape);
    frame();
    EXPECT_EQ(key(input, KeyCode::Escape), kDownAndUp);
    // KeyCode::None reads as idle even in a frame where another key went down and up.
    EXPECT_EQ(key(input, KeyCode::None), kIdle);
}

TEST_F(InputTest, MouseButtonsAreKeysToo) {
    script.mouseDown(1, 0, 0);
    frame();
    EXPECT_EQ(key(input, KeyCode::Mouse1), kWentDown);
    EXPECT_TRUE(input.anyKeyDown());
    EXPECT_FALSE(input.getKey(KeyCode::Mouse0));

    // Button 1 was pressed as a mouse button and is released here as a key. This works only if
    // both views share one state, and the checks below read it back from the mouse side.
    script.keyUp(KeyCode::Mouse1);
    script.keyDown(KeyCode::Mouse2);
    frame();
    EXPECT_EQ(mouseButton(input, 1), kWentUp);
    EXPECT_EQ(mouseButton(input, 2), kWentDown);
}

TEST(KeyNames, SessionWordsNameKeys) {
    struct Case {
        const char* name;
        std::optional<KeyCode> key;
    };
    // Letters are accepted in either case, and words with a space, an underscore or joined
    // together. A modifier needs its side, so "shift" alone names no key, and "10" is not read as
    // the digit 1 or 0. Unknown names give an empty optional instead of throwing.
    const Case cases[] = {
        {"w", KeyCode::W},
        {"W", KeyCode::W},
        {"a", KeyCode::A},
        {"z", KeyCode::Z},
        {"0", KeyCode::Alpha0},
        {"9", KeyCode::Alpha9},
        {"Alpha5", KeyCode::Alpha5},
        {"space", KeyCode::Space},
        {"Space", KeyCode::Space},
        {"return", KeyCode::Return},
        {"enter", KeyCode::Return},
        {"escape", KeyCode::Escape},
        {"esc", KeyCode::Escape},
        {"backspace", KeyCode::Backspace},
        {"tab", KeyCode::Tab},
        {"left", KeyCode::LeftArrow},
        {"right", KeyCode::RightArrow},
        {"up", KeyCode::UpArrow},
        {"down", KeyCode::DownArrow},
        {"UpArrow", KeyCode::UpArrow},
        {"left shift", KeyCode::LeftShift},
        {"LeftShift", KeyCode::LeftShift},
        {"right_shift", KeyCode::RightShift},
        {"left ctrl", KeyCode::LeftControl},
        {"LeftControl", KeyCode::LeftControl},
        {"mouse 0", KeyCode::Mouse0},
        {"Mouse2", KeyCode::Mouse2},
        {"", std::nullopt},
        {"none", std::nullopt},
        {"ww", std::nullopt},
        {"10", std::nullopt},
        {"shift", std::nullopt},
        {"f1", std::nullopt},
        {"mouse 3", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(keyFromName(c.name), c.key) << '"' << c.name << '"';
}

TEST(KeyNames, EveryKeyNameReadsBack) {
    // The loop starts at 1 and leaves out the code with value 0. Casting every number up to the
    // count relies on the codes being consecutive, so a newly added key is covered without
    // touching this test.
    for (std::size_t i = 1; i < kKeyCodeCount; ++i) {
        auto code = static_cast<KeyCode>(i);
        EXPECT_EQ(keyFromName(keyName(code)), code) << keyName(code);
    }
    EXPECT_EQ(keyName(KeyCode::LeftArrow), "LeftArrow");
}

TEST_F(InputTest, AccelerationGivesTheDeviceOrientation) {
    struct Case {
        Vector3 gravity;
        DeviceOrientation orientation;
    };
    // The strongest component decides and its sign picks the side: in (0.8, -0.3, 0.1) x is the
    // largest and positive, which gives LandscapeRight. With no pull at all there is no direction,
    // hence Unknown.
    const Case cases[] = {
        {{0, -1, 0}, DeviceOrientation::Portrait},
        {{0.1f, 0.9f, 0.2f}, DeviceOrientation::PortraitUpsideDown},
        {{-1, 0, 0}, DeviceOrientation::LandscapeLeft},
        {{0.8f, -0.3f, 0.1f}, DeviceOrientation::LandscapeRight},
        {{0, 0, -1}, DeviceOrientation::FaceUp},
        {{0, 0.2f, 0.9f}, DeviceOrientation::FaceDown},
        {{0, 0, 0}, DeviceOrientation::Unknown},
    };
    for (const auto& c : cases) {
        script.setAcceleration(c.gravity.x, c.gravity.y, c.gravity.z);
        frame();
        EXPECT_EQ(input.acceleration(), c.gravity);
        EXPECT_EQ(input.deviceOrientation(), c.orientation);
        frame();
        EXPECT_EQ(input.acceleration(), c.gravity) << "readings stay until changed";
    }
    // The last case left the acceleration at zero, which alone reads as Unknown, so FaceDown can
    // only come from the orientation set here.
    script.setDeviceOrientation(DeviceOrientation::FaceDown);
    frame();
    EXPECT_EQ(input.deviceOrientation(), DeviceOrientation::FaceDown);
}

TEST(InputScope, MakesTheStateCurrent) {
    Input input;
    EXPECT_EQ(Input::current(), nullptr);
    {
        // The scope makes the Input current for its own lifetime only; the null checks on both
        // sides show that it is put back when the block ends.
        InputScope scope(input);
        EXPECT_EQ(Input::current(), &input);
    }
    EXPECT_EQ(Input::current(), nullptr);
}

}  // namespace
}  // namespace arbook::engine
