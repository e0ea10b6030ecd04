// The ".anim" and ".controller" files: what they load into, the refusals
// that name the file and the JSON path, and a scene that references one.
#include <gtest/gtest.h>

#include "platform/anim/anim_fixture.hpp"
#include "platform/anim/animation_clip.hpp"
#include "platform/anim/animator_controller.hpp"
#include "platform/core/scene.hpp"
#include "platform/scene/scene_file.hpp"

namespace arbook::anim_test {
namespace {

using engine::AnimationClip;
using engine::AnimatorController;

// Adds a helper for files that must be refused to the shared animation fixture, which supplies the
// content folder, the asset database and the sample clip and controller.
class AnimFilesTest : public AnimFixture {
protected:
    template <class T>
    std::string refusal(std::string_view path, std::string_view text) {
        // The same path is overwritten for case after case, so a refused file must not be cached:
        // the next load has to read the new text.
        folder.write(path, text);
        std::string error;
        auto loaded = assets.load<T>(path, error);
        // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that
        // returns a value. The message shows the text that was wrongly accepted.
        EXPECT_FALSE(loaded) << text;
        return error;
    }
};

TEST_F(AnimFilesTest, LoadsAClipWithCurvesAndSortedEvents) {
    // The events are written out of time order, and two of them share time 1, so that sorting and
    // the handling of ties both show.
    folder.write("anim/run.anim", R"({"length": 2.0, "loop": true,
      "curves": [{"path": "Model", "property": "localScale.x", "keys": [[0, 1], [2, 1.5]]}],
      "events": [{"time": 2, "function": "Alert", "string": "Ended"}, {"time": 0, "function": "Count", "int": 3},
                 {"time": 1, "function": "Ping", "float": 0.5}, {"time": 1, "function": "Ended"}]})");
    std::string error;
    auto clip = assets.load<AnimationClip>("anim/run.anim", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->length(), 2.0f);
    EXPECT_TRUE(clip->isLooping());
    EXPECT_EQ(clip->name(), "run");
    ASSERT_EQ(clip->curves().size(), 1u);
    EXPECT_EQ(clip->curves()[0].path, "Model");
    // Linear between the keys: 0.5 is a quarter of the way from 0 to 2, and a quarter of the rise
    // from 1 to 1.5 gives 1.125.
    EXPECT_FLOAT_EQ(clip->curves()[0].evaluate(0.5f), 1.125f);
    ASSERT_EQ(clip->events().size(), 4u);
    std::vector<std::string> order;
    for (const auto& e : clip->events()) order.push_back(e.functionName);
    // "Ping" and "Ended" are both at time 1 and keep their order in the file, so the sort has to
    // be stable.
    EXPECT_EQ(order, (std::vector<std::string>{"Count", "Ping", "Ended", "Alert"}))
        << "by time, then file order";
    // The argument is a variant whose type follows the key used in the file: "int" gives a 64-bit
    // integer, "float" a float, and no key the empty alternative. std::get throws on the wrong
    // type, so these lines check the type along with the value.
    EXPECT_EQ(std::get<std::int64_t>(clip->events()[0].argument), 3);
    EXPECT_EQ(std::get<float>(clip->events()[1].argument), 0.5f);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(clip->events()[2].argument));

    folder.write("anim/short.anim",
                 R"({"curves": [{"property": "localPosition.z", "keys": [[0.25, 1], [0.75, 2]]}]})");
    auto derived = assets.load<AnimationClip>("anim/short.anim", error);
    ASSERT_TRUE(derived) << error;
    // The time of the last key, 0.75, not the 0.5 between the first and the last key.
    EXPECT_EQ(derived->length(), 0.75f) << "the length defaults to the last key";
    EXPECT_FALSE(derived->isLooping());
}

TEST_F(AnimFilesTest, LoadsAControllerWithItsClips) {
    // Written first, because loading the controller also loads the clips its states name, and a
    // missing clip file is a refusal.
    folder.write("anim/run.anim", runClip);
    auto c = controller("anim/lesson.controller", lessonController);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->states().size(), 2u);
    // The default state is an index into the list of states, not a name.
    EXPECT_EQ(c->states()[c->defaultState()].name, "Idle");
    // A state may go without a clip; the pointer is then empty and has to be tested before use.
    EXPECT_FALSE(c->states()[0].clip);
    ASSERT_TRUE(c->states()[1].clip);
    EXPECT_EQ(c->states()[1].clip->assetPath(), "anim/run.anim");
    EXPECT_TRUE(assets.isCached("anim/run.anim")) << "the clip is shared through the asset database";
    ASSERT_EQ(c->transitions().size(), 2u);
    // "Any State" is not an entry in the list of states. A transition from it carries this special
    // value instead of an index, so code that looks up the source state has to check for it first.
    EXPECT_EQ(c->transitions()[1].from, engine::AnimatorTransition::anyState);
    EXPECT_TRUE(c->transitions()[1].canTransitionToSelf);
    EXPECT_EQ(c->parameters()[3].defaultInt, 2);
}

TEST_F(AnimFilesTest, RefusesBadClipsNamingTheJsonPath) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Every error is the text expected right after the file name. Columns count from 1: in the
    // trailing comma case the closing brace, where a key should follow, is character 14. The
    // repeated curve shows that leaving out "path" means the same as giving an empty one, so both
    // name one target.
    const Case cases[] = {
        {"[1]", "expected an animation clip ({\"length\": ..., \"curves\": [...]}), found array of 1"},
        {"{\"length\": 1,}", "line 1, column 14: malformed JSON"},
        {R"({"length": -1})", "length: expected a positive number of seconds, found -1"},
        {R"({})", "a clip needs a positive \"length\""},
        {R"({"length": 1, "speed": 2})",
         "speed: unknown key \"speed\"; known keys: length, loop, curves, events"},
        {R"({"length": 1, "curves": [{"property": "position.x", "keys": [[0, 1]]}]})",
         "curves[0].property: expected one of localPosition.x/y/z, localScale.x/y/z, localEulerAngles.x/y/z, "
         "found "
         "string \"position.x\""},
        {R"({"length": 1, "curves": [{"property": "localScale.x", "keys": [[0, 1], [0, 2]]}]})",
         "curves[0].keys[1]: key times must increase, found 0 after 0"},
        {R"({"length": 1, "curves": [{"property": "localScale.x", "keys": [[0, 1, 2]]}]})",
         "curves[0].keys[0]: expected [time, value], found array of 3"},
        {R"({"length": 1, "curves": [{"property": "localScale.x", "keys": []}]})",
         "curves[0].keys: expected one or more [time, value] keys, found array of 0"},
        {R"({"length": 1, "curves": [{"property": "localScale.x", "keys": [[2, 1]]}]})",
         "curves[0].keys[0]: time 2.0 is past the clip's length 1.0"},
        {R"({"length": 1, "curves": [{"property": "localScale.x", "keys": [[0, 1]]},
                                     {"path": "", "property": "localScale.x", "keys": [[0, 2]]}]})",
         "curves[1]: the curve for \"\" localScale.x is already given at curves[0]"},
        {R"({"length": 1, "events": [{"time": 0.5}]})", "events[0]: needs a \"function\""},
        {R"({"length": 1, "events": [{"time": -1, "function": "Alert"}]})",
         "events[0].time: expected a number of at least 0.0, found number -1"},
        {R"({"length": 1, "events": [{"time": 0, "function": "Alert", "string": "a", "int": 1}]})",
         "events[0]: an event takes at most one of \"string\", \"int\" and \"float\""},
        {R"({"length": 1, "events": [{"time": 0, "function": "Count", "int": 1.5}]})",
         "events[0].int: expected a whole number, found number 1.5"},
    };
    for (const Case& c : cases) {
        const std::string error = refusal<AnimationClip>("anim/bad.anim", c.text);
        // Searching for the quoted file name together with the message proves that the two stand
        // side by side, while text before or after them is allowed.
        EXPECT_NE(error.find(std::string("\"anim/bad.anim\": ") + c.error), std::string::npos)
            << c.text << "\n  gave: " << error;
    }
}

// A bad key is described, never echoed: a long array by its size, a pair by
// its two values with long text cut and control characters hidden.
TEST_F(AnimFilesTest, DescribesABadKeyWithoutEchoingIt) {
    // Starts with 0 and appends 1 to 499, which makes 500 elements.
    std::string longArray = "[0";
    for (int i = 1; i < 500; ++i) longArray += "," + std::to_string(i);
    longArray += "]";
    // The doubled backslash puts a JSON escape into the file, so the control character comes into
    // being when the file is parsed. A raw one would already be malformed JSON.
    const std::string longText = "\\u0001" + std::string(200, 'x');
    struct Case {
        std::string key;
        std::string found;
    };
    // The long text is cut to 60 characters: the control character shown as "?" and 59 of the 200
    // x, followed by "...". Arrays and objects inside a pair are described by kind, and a key that
    // is no array is described as a single value.
    const Case cases[] = {
        {longArray, "array of 500"},
        {"[0, \"" + longText + "\"]", "[number 0, string \"?" + std::string(59, 'x') + "...\"]"},
        {"[[0, 1], {\"a\": 1}]", "[array of 2, object]"},
        {"[0, null]", "[number 0, null]"},
        {"\"soon\"", "string \"soon\""},
    };
    for (const Case& c : cases) {
        // The bad key is the only one of the only curve, so its place is curves[0].keys[0] in
        // every case.
        const std::string text =
            R"({"length": 1, "curves": [{"property": "localScale.x", "keys": [)" + c.key + "]}]}";
        const std::string error = refusal<AnimationClip>("anim/bad.anim", text);
        const std::string expected = "curves[0].keys[0]: expected [time, value], found " + c.found;
        // The failure output cuts the key as well, or the 500 numbers would fill the log.
        EXPECT_NE(error.find(expected), std::string::npos) << c.key.substr(0, 80) << "\n  gave: " << error;
        // Bounds the whole message, file name included, so a huge key cannot make a huge error.
        EXPECT_LT(error.size(), 200u) << error;
    }
}

TEST_F(AnimFilesTest, RefusesBadControllersNamingTheJsonPath) {
    folder.write("anim/run.anim", runClip);
    // A clip that exists but is itself refused. The controller's error then chains both places:
    // the state's clip key, the clip's file name, and the place inside that file.
    folder.write("anim/broken.anim", R"({"length": 0})");
    struct Case {
        const char* text;
        const char* error;
    };
    // Transitions that test a state name have "hasExitTime" set, because a transition without a
    // condition or exit time is a fault of its own. The lists of known states differ on purpose:
    // "from" also accepts "Any State", "to" does not. Which modes a condition takes depends on its
    // parameter's type, so "If" is refused for a Float and "Greater" for a Bool.
    const Case cases[] = {
        {R"({"states": []})", "states: a controller needs at least one state"},
        {R"({"parameters": []})", "a controller needs \"states\": [...]"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})",
         "defaultState: unknown state \"B\"; states: \"A\""},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})",
         "states[1].name: \"A\" is already used at states[0].name"},
        {R"({"states": [{"name": "Any State"}]})",
         "states[0].name: \"Any State\" is the name transitions use"},
        {R"({"states": [{"name": "A", "clip": "anim/missing.anim"}]})",
         "states[0].clip: file \"anim/missing.anim\" does not exist"},
        {R"({"states": [{"name": "A", "clip": "anim/broken.anim"}]})",
         "states[0].clip: \"anim/broken.anim\": length: expected a positive number of seconds, found 0"},
        {R"({"states": [{"name": "A", "clip": "anim/bad.controller"}]})",
         "states[0].clip: expected a \".anim\" content path or null, found string \"anim/bad.controller\""},
        {R"({"states": [{"name": "A", "clip": "../run.anim"}]})",
         "states[0].clip: path \"../run.anim\" leaves the content folder"},
        {R"({"parameters": [{"name": "p", "type": "Double"}], "states": [{"name": "A"}]})",
         "parameters[0].type: expected Float, Int, Bool or Trigger, found string \"Double\""},
        {R"({"parameters": [{"name": "p", "type": "Int", "default": 0.5}], "states": [{"name": "A"}]})",
         "parameters[0].default: expected a whole number, found number 0.5"},
        {R"({"parameters": [{"name": "p", "type": "Bool"}, {"name": "p", "type": "Int"}], "states": [{"name": "A"}]})",
         "parameters[1].name: \"p\" is already used at parameters[0].name"},
        {R"({"parameters": [{"name": "b", "type": "Bool"}],
             "states": [{"name": "A", "clip": "anim/run.anim", "timeParameter": "b"}]})",
         "states[0].timeParameter: \"b\" is a Bool parameter; a time parameter is a Float"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C", "hasExitTime": true}]})",
         "transitions[0].to: unknown state \"C\"; states: \"A\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "Z", "to": "A", "hasExitTime": true}]})",
         "transitions[0].from: unknown state \"Z\"; states: \"A\" or \"Any State\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
             "conditions": [{"parameter": "Start", "mode": "If"}]}]})",
         "transitions[0].conditions[0].parameter: unknown parameter \"Start\""},
        {R"({"parameters": [{"name": "n", "type": "Float"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "n", "mode": "If"}]}]})",
         "transitions[0].conditions[0].mode: a Float parameter takes Greater, Less, Equals or NotEquals, "
         "found string "
         "\"If\""},
        {R"({"parameters": [{"name": "b", "type": "Bool"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "b", "mode": "Greater"}]}]})",
         "transitions[0].conditions[0].mode: a Bool parameter takes If or IfNot, found string \"Greater\""},
        {R"({"parameters": [{"name": "n", "type": "Int"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "n", "mode": "Equals"}]}]})",
         "transitions[0].conditions[0]: needs a \"threshold\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "Any State", "to": "A"}]})",
         "transitions[0]: a transition needs a condition or \"hasExitTime\": true"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "hasExitTime": true, "duration": -1}]})",
         "transitions[0].duration: expected a number of at least 0.0, found number -1"},
    };
    for (const Case& c : cases) {
        // The bad file gets a ".controller" name and is loaded as a controller; the clips it
        // refers to were written above and stay the same for all cases.
        const std::string error = refusal<AnimatorController>("anim/bad.controller", c.text);
        EXPECT_NE(error.find(std::string("\"anim/bad.controller\": ") + c.error), std::string::npos)
            << c.text << "\n  gave: " << error;
    }
}

TEST_F(AnimFilesTest, ASceneFilePlacesAnAnimatorThatPlaysItsController) {
    folder.write("anim/run.anim", runClip);
    folder.write("anim/lesson.controller", lessonController);
    // The receiver sits on the same object as the Animator and hears the clip's events there,
    // while the child "Model" is what the curve moves.
    folder.write("scenes/Lesson.json", R"({"objects": [{"id": "water", "name": "Water",
      "components": [{"type": "Animator", "fields": {"runtimeAnimatorController": {"asset": "anim/lesson.controller"},
                                                     "speed": 2, "applyRootMotion": false}},
                     {"type": "arbook::anim_test::EventReceiver"}],
      "children": [{"name": "Model"}]}]})");
    engine::ContentReader reader(assets);
    auto description = reader.readScene("scenes/Lesson.json");
    // The first problem is printed if reading fails. The check for an empty list comes first
    // because front() on an empty vector is undefined.
    ASSERT_TRUE(description) << (reader.problems().empty() ? "" : reader.problems().front().text());
    engine::Scene& scene = world.createScene("Lesson");
    world.beginBatch();
    description->instantiate(scene);
    world.endBatch();

    auto* water = engine::GameObject::find("Water");
    ASSERT_TRUE(water);
    auto* animator = water->getComponent<engine::Animator>();
    // Tests the component and its controller together: the asset path in the scene file has to be
    // resolved to a loaded controller.
    ASSERT_TRUE(animator && animator->runtimeAnimatorController);
    EXPECT_EQ(animator->speed(), 2.0f);
    // The default state "Idle" has no clip, so nothing plays until this parameter lets the
    // controller leave it.
    animator->SetBool("Start", true);
    frames(60);  // twice as fast: the 2 s clip ends in its 60th frame
    // Frames are counted from 0, so the 60th is 59. A 2 s clip at speed 2 takes 1 s, which is 60
    // frames of a sixtieth of a second. The event at the very end of the clip must still be
    // raised, and raised once.
    EXPECT_EQ(water->getComponent<EventReceiver>()->heard,
              (std::vector<std::string>{"Alert(Started)@0", "Alert(Ended)@59"}));
    EXPECT_FLOAT_EQ(engine::GameObject::find("Water/Model")->transform().localScale().x, 1.5f);
}

TEST_F(AnimFilesTest, EveryProblemOfAFileIsListed) {
    // Three unrelated faults in one file: an unknown key at the top, a number as the default of a
    // Bool, and text where a speed belongs. Reading has to go on after the first one for the
    // others to be reported.
    const std::string error = refusal<AnimatorController>("anim/bad.controller", R"({
      "parameters": [{"name": "p", "type": "Bool", "default": 1}],
      "states": [{"name": "A", "speed": "fast"}], "layers": 2})");
    // The three messages are searched for separately, so their order in the error is left open.
    EXPECT_NE(error.find("layers: unknown key"), std::string::npos) << error;
    // The number 1 is not taken as true; a Bool default has to be a JSON boolean.
    EXPECT_NE(error.find("parameters[0].default: expected true or false, found number 1"), std::string::npos)
        << error;
    EXPECT_NE(error.find("states[0].speed: expected a number, found string \"fast\""), std::string::npos)
        << error;
}

}  // namespace
}  // namespace arbook::anim_test
