/*
 * Feeds JSON text to ContentReader and checks both outcomes: a SceneDescription that can be made
 * into live objects, or a refusal with a list of problems. The fixture's read() stores the text as
 * scenes/Test.json and parses it, and make() instantiates the description in a new scene of the
 * fixture's world. Accepted files are judged by the objects and components that come out, refused
 * ones by the file, place and message of their problems. A table of one-mistake files drives the
 * parameterised test, and the tests after it cover limits, duplicate keys, links and data assets.
 */
#include "platform/scene/scene_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/content.hpp"
#include "scene_probe.hpp"
#include "support/content_folder.hpp"

namespace arbook::scene_test {
namespace {

using engine::ContentProblem;
using engine::ContentReader;
using engine::GameObject;
using engine::SceneDescription;

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override { assets.setContentRoot(folder.root()); }

    // Returns null when the file is refused. The caller's problem list is overwritten and not
    // added to, so one vector can serve several reads in a test and its size still counts the
    // latest read alone.
    std::shared_ptr<const SceneDescription> read(std::string_view text,
                                                 std::vector<ContentProblem>* problems = nullptr) {
        folder.write("scenes/Test.json", text);
        // A new reader for each call, so problems found by an earlier read are not carried into
        // this one. The asset database behind it is shared by the whole test.
        ContentReader reader(assets);
        auto description = reader.readScene("scenes/Test.json");
        if (problems) *problems = reader.problems();
        return description;
    }

    // Instantiates the whole description inside one batch and hands the objects back after the
    // batch is closed. The tests index the result by file order, with a parent before its
    // children. Calling this again adds another scene to the same world, so a test that loops
    // should look at the returned objects and not search the world by name.
    std::vector<GameObject*> make(const SceneDescription& description) {
        engine::Scene& scene = world.createScene("Test");
        world.beginBatch();
        auto made = description.instantiate(scene);
        world.endBatch();
        return made;
    }

    ContentFolder folder;
    engine::World world;
    // Needs world to be declared first. As members are destroyed in reverse order, the folder also
    // outlives the world that reads from it.
    engine::AssetDatabase& assets = world.service<engine::AssetDatabase>();
};

TEST_F(SceneFileTest, ObjectsAndComponentsKnowTheirPlaceInTheFile) {
    // The template brings two objects, T and Inner, with one component on each.
    folder.write("templates/T.json", R"({"objects": [{"name": "T", "components": [{"type": "ProbeHolder"}],
        "children": [{"name": "Inner", "components": [{"type": "ProbeHolder"}]}]}]})");
    auto description = read(R"({"objects": [
      {"name": "A"},
      {"name": "B", "components": [{"type": "ProbeHolder"}, {"type": "ProbeHolder"}], "children": [
        {"name": "C"},
        {"template": "templates/T.json", "components": [{"type": "ProbeHolder"}]}]}]})");
    ASSERT_TRUE(description);
    // In file order, parents first: A, B, C, the template's root and its child Inner.
    ASSERT_EQ(description->objects.size(), 5u);
    // Two on B, two out of the template, and one that the entry adds to the template's root.
    ASSERT_EQ(description->components.size(), 5u);
    // What the template brought in is placed at its entry; what the entry
    // adds has its own place.
    const std::vector<std::string> objects = {"objects[0]", "objects[1]", "objects[1].children[0]",
                                              "objects[1].children[1]", "objects[1].children[1].template"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(description->placeOfObject(i), objects[static_cast<std::size_t>(i)]) << i;
    // Components out of the template come before the one added by the entry, which is why the
    // entry's components[0] stands last. The root's component and Inner's share one place, since
    // the scene file has a single line to blame for both.
    const std::vector<std::string> components = {
        "objects[1].components[0]", "objects[1].components[1]", "objects[1].children[1].template",
        "objects[1].children[1].template", "objects[1].children[1].components[0]"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(description->placeOfComponent(i), components[static_cast<std::size_t>(i)]) << i;
}

TEST_F(SceneFileTest, EveryValueKindReachesTheMadeComponents) {
    // Has to be on disk before read(), because a reference to an asset that does not exist is a
    // problem and would refuse the scene.
    folder.write("data/Book.asset", R"({"type": "ProbeData", "fields": {"title": "Magnets", "pages": 12}})");
    std::vector<ContentProblem> problems;
    // The first component refers to "child" and "second", which are declared further down, so this
    // also covers references that point forward. Nearly all the values differ from what an
    // untouched field would be likely to hold, so a value that was dropped on the way shows up.
    auto description = read(R"({"objects": [
      {"id": "root", "name": "Root", "tag": "Player", "layer": 31, "transform":
         {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
       "components": [
        {"id": "main", "type": "ProbeHolder", "fields": {
          "count": -7, "small": 255, "speed": 1.5, "precise": 0.125, "flag": true, "label": "hello",
          "offset": [1, 2, 3], "turn": [0, 0, 0, 1], "tint": "#FF000080", "area": {"x": 1, "y": 2, "width": 3, "height": 4},
          "mode": "Fast", "numbers": [1, 2, 3], "targets": [{"ref": "child"}, {"ref": "root"}, null],
          "entry": {"label": "first", "count": 2, "target": {"ref": "child"}},
          "entries": [{"label": "a"}, {"label": "b", "count": 5}],
          "other": {"ref": "child"}, "place": {"ref": "child"}, "peer": {"ref": "second"},
          "data": {"asset": "data/Book.asset"},
          "onPoke": [{"target": "second", "method": "Poke"}, {"target": "second", "method": "Say", "arg": "hi"}],
          "onCount": [{"target": "second", "method": "Add"}, {"target": "second", "method": "Add", "arg": 40}]
        }}],
       "children": [
        {"id": "child", "name": "Child", "active": false,
         "transform": {"rotation": {"quaternion": [0, 0, 0, 1]}},
         "components": [{"id": "second", "type": "ProbeHolder", "enabled": false}]}
       ]}
    ]})",
                            &problems);
    ASSERT_TRUE(description) << (problems.empty() ? "" : problems.front().text());

    auto made = make(*description);
    // Stops the test before made[0] and made[1] are used if the number of objects is off.
    ASSERT_EQ(made.size(), 2u);
    GameObject& root = *made[0];
    GameObject& child = *made[1];
    EXPECT_EQ(root.name(), "Root");
    EXPECT_EQ(root.tag(), "Player");
    EXPECT_EQ(root.layer(), 31);
    EXPECT_EQ(child.layer(), 0);
    EXPECT_EQ(child.transform().parent(), &root.transform());
    EXPECT_FALSE(child.activeSelf());
    EXPECT_EQ(root.transform().localPosition(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(root.transform().localScale(), engine::Vector3(2, 2, 2));
    // Three plain numbers are Euler degrees. The angle is compared with a tolerance because it
    // passes through a rotation and back in floats.
    EXPECT_NEAR(root.transform().localEulerAngles().y, 90.0f, 1e-3f);

    auto* main = root.getComponent<ProbeHolder>();
    auto* second = child.getComponent<ProbeHolder>();
    ASSERT_TRUE(main && second);
    EXPECT_FALSE(second->enabled());
    EXPECT_EQ(main->count, -7);
    EXPECT_EQ(main->small, 255);
    EXPECT_FLOAT_EQ(main->speed, 1.5f);
    EXPECT_DOUBLE_EQ(main->precise, 0.125);
    EXPECT_TRUE(main->flag);
    EXPECT_EQ(main->label, "hello");
    EXPECT_EQ(main->offset, engine::Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(main->tint.r, 1.0f);
    // The last two hex digits are alpha: 0x80 is 128, so the expected value is 128/255, about
    // 0.502.
    EXPECT_NEAR(main->tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(main->area.height, 4.0f);
    EXPECT_EQ(main->mode, ProbeMode::Fast);
    EXPECT_EQ(main->numbers, (std::vector<int>{1, 2, 3}));
    // The null in the list counts as an item: it stays as an empty reference in third place and is
    // not skipped.
    ASSERT_EQ(main->targets.size(), 3u);
    EXPECT_EQ(main->targets[0].get(), &child);
    EXPECT_EQ(main->targets[1].get(), &root);
    EXPECT_FALSE(main->targets[2]);
    EXPECT_EQ(main->entry.label, "first");
    EXPECT_EQ(main->entry.target.get(), &child);
    ASSERT_EQ(main->entries.size(), 2u);
    EXPECT_EQ(main->entries[1].count, 5);
    EXPECT_EQ(main->other.get(), &child);
    // The same id "child" gave a GameObject for the field other. Here it gives that object's
    // Transform, so the type of the field decides what an id stands for.
    EXPECT_EQ(main->place.get(), &child.transform());
    EXPECT_EQ(main->peer.get(), second);
    // The peer sits on a child that comes later in the file, so its reference has to be filled in
    // before the component on the root wakes.
    EXPECT_TRUE(main->peerSetAtAwake);
    ASSERT_TRUE(main->data);
    EXPECT_EQ(main->data->title, "Magnets");
    EXPECT_EQ(main->data->pages, 12);

    // The listener is disabled and its object is inactive, yet the calls are expected to reach it.
    main->onPoke.invoke();
    main->onCount.invoke(2);
    // Listeners run in the order they are written. An "arg" in the file wins over the value the
    // event is invoked with: invoke(2) gives "Add 2" for the listener without one and "Add 40" for
    // the listener that has 40.
    EXPECT_EQ(second->heard, (std::vector<std::string>{"Poke", "Say hi", "Add 2", "Add 40"}));
}

TEST_F(SceneFileTest, AnObjectStandsForItsFirstComponentOfTheWantedType) {
    // Ids may be numbers as well as strings. Object 2 holds two ProbeHolders, and the reference
    // names the object and not a component, so there is a choice to be made.
    auto description = read(R"({"objects": [
      {"id": 1, "components": [{"type": "ProbeHolder", "fields": {"peer": {"ref": 2}}}]},
      {"id": 2, "components": [{"type": "ProbeHolder", "fields": {"label": "wanted"}}, {"type": "ProbeHolder"}]}
    ]})");
    ASSERT_TRUE(description);
    auto made = make(*description);
    // The first of the two is taken. Had the second been chosen, the label would not be "wanted".
    EXPECT_EQ(made[0]->getComponent<ProbeHolder>()->peer->label, "wanted");
}

// The component labelled "reader" refers to `peer` and wires its onPoke to
// Poke on `listener`; what they name may come before it, after it, in its own
// object or in a template's.
TEST_F(SceneFileTest, ReferencesFindTheSameTargetWhereverItStandsInTheFile) {
    // Written once, outside the loop; the last case alone uses it.
    folder.write("templates/T.json", R"({"objects": [{"components": [
        {"type": "ProbeHolder", "fields": {"label": "template root"}}],
        "children": [{"components": [{"type": "ProbeHolder", "fields": {"label": "template child"}}]}]}]})");
    struct Case {
        const char* name;
        const char* objects;
        const char* peer;      // the label the reader's peer has
        const char* listener;  // the label of the component that hears the poke
    };
    // In most cases peer names an object and the wire names a component by its id, so the two can
    // end at different components: in the second case peer gives b1 and the poke goes to b2. In
    // ItsOwnObjectWhileItIsRead the first ProbeHolder of the object is the reader, so it becomes
    // its own peer. In the last case the template's component comes before the one the entry adds,
    // so peer is "template root"; nothing is wired there, hence the empty listener.
    const Case cases[] = {
        {"EarlierObjectAndComponent",
         R"({"id": "a", "components": [{"id": "h", "type": "ProbeHolder", "fields": {"label": "a1"}},
                                       {"type": "ProbeHolder", "fields": {"label": "a2"}}]},
            {"components": [{"type": "ProbeHolder", "fields": {"label": "reader", "peer": {"ref": "a"},
                "onPoke": [{"target": "h", "method": "Poke"}]}}]})",
         "a1", "a1"},
        {"LaterObjectAndComponent",
         R"({"components": [{"type": "ProbeHolder", "fields": {"label": "reader", "peer": {"ref": "b"},
                "onPoke": [{"target": "k", "method": "Poke"}]}}]},
            {"id": "b", "components": [{"type": "ProbeHolder", "fields": {"label": "b1"}},
                                       {"id": "k", "type": "ProbeHolder", "fields": {"label": "b2"}}]})",
         "b1", "b2"},
        {"ItsOwnObjectWhileItIsRead",
         R"({"id": "self", "components": [
                {"type": "ProbeHolder", "fields": {"label": "reader", "peer": {"ref": "self"},
                    "onPoke": [{"target": "next", "method": "Poke"}]}},
                {"id": "next", "type": "ProbeHolder", "fields": {"label": "after"}}]})",
         "reader", "after"},
        {"AParentFromItsChild",
         R"({"id": "p", "components": [{"id": "pc", "type": "ProbeHolder", "fields": {"label": "parent"}}],
             "children": [{"components": [{"type": "ProbeHolder", "fields": {"label": "reader",
                "peer": {"ref": "p"}, "onPoke": [{"target": "pc", "method": "Poke"}]}}]}]})",
         "parent", "parent"},
        {"ATemplateRootBeforeWhatItsEntryAdds",
         R"({"id": "t", "template": "templates/T.json", "components": [
                {"type": "ProbeHolder", "fields": {"label": "reader", "peer": {"ref": "t"}}}]})",
         "template root", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ContentProblem> problems;
        auto description = read(std::string(R"({"objects": [)") + c.objects + "]}", &problems);
        ASSERT_TRUE(description) << (problems.empty() ? "" : problems.front().text());
        ProbeHolder* reader = nullptr;
        std::vector<ProbeHolder*> holders;
        // Gathers the holders of all the objects made, since the one that hears the poke can be on
        // another object than the reader.
        for (GameObject* object : make(*description))
            for (ProbeHolder* holder : object->getComponents<ProbeHolder>()) {
                holders.push_back(holder);
                if (holder->label == "reader") reader = holder;
            }
        ASSERT_TRUE(reader);
        ASSERT_TRUE(reader->peer);
        EXPECT_EQ(reader->peer->label, c.peer);
        reader->onPoke.invoke();
        // Joins the labels of all holders that heard something. Comparing the joined text checks
        // the right listener and the absence of others at once: if both a1 and a2 were poked the
        // text would be "a1a2". For the case without a wire it has to stay empty.
        std::string heard;
        for (ProbeHolder* holder : holders)
            if (!holder->heard.empty()) heard += holder->label;
        EXPECT_EQ(heard, c.listener);
    }
}

// One row of the table below. The text goes through SceneFileTest::read, and the other members say
// how the row is named and what the refusal must contain.
struct BadScene {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    const char* text;
    // Compared as a prefix, so an empty string accepts whatever place is given. Text that cannot
    // be parsed has no JSON path, and its place is a line and column: in MalformedJson column 27
    // is the brace right after the trailing comma, and in NumberOverflow the number 1e309 fills
    // bytes 45 to 49, so byte 49 is its last digit.
    const char* place;    // the JSON path the one problem names
    // May stand anywhere in the message, so a row can leave out long tails such as lists of known
    // names.
    const char* message;  // a part of what it says
};

// GoogleTest finds this function by its name and argument type when it prints a parameter. Without
// it a row would be shown as raw bytes.
void PrintTo(const BadScene& bad, std::ostream* out) { *out << bad.name; }

// Each file holds one mistake and is refused with exactly one problem.
const BadScene badScenes[] = {
    {"LayerAboveTheLast", R"({"objects": [{"layer": 32}]})", "objects[0].layer",
     "expected a layer (an integer from 0 to 31), found number 32"},
    {"NegativeLayer", R"({"objects": [{"layer": -1}]})", "objects[0].layer", "expected a layer"},
    {"LayerByName", R"({"objects": [{"layer": "UI"}]})", "objects[0].layer",
     "expected a layer (an integer from 0 to 31), found string \"UI\""},
    {"HugeLayer", R"({"objects": [{"layer": 18446744073709551615}]})", "objects[0].layer",
     "expected a layer"},
    {"MalformedJson", "{\"objects\": [{\"name\": \"A\",}]}", "line 1, column 27", "malformed JSON"},
    {"NotAnObject", "[1, 2]", "", "expected a scene file ({\"objects\": [...]}), found array of 2"},
    {"NoObjects", "{}", "", "needs \"objects\""},
    {"UnknownTopKey", R"({"objects": [], "object": 1})", "object",
     "unknown key \"object\" (did you mean objects?)"},
    {"UnknownObjectKey", R"({"objects": [{"nmae": "A"}]})", "objects[0].nmae",
     "unknown key \"nmae\" (did you mean name?)"},
    {"UnknownComponentType", R"({"objects": [{"components": [{"type": "ProbeHoldr"}]}]})",
     "objects[0].components[0].type", "unknown component type \"ProbeHoldr\" (did you mean ProbeHolder?)"},
    {"NotAComponentType", R"({"objects": [{"components": [{"type": "ProbeData"}]}]})",
     "objects[0].components[0].type", "\"ProbeData\" is not a component type"},
    {"ComponentWithoutType", R"({"objects": [{"components": [{"fields": {}}]}]})", "objects[0].components[0]",
     "a component needs a \"type\""},
    {"UnknownField", R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"cout": 1}}]}]})",
     "objects[0].components[0].fields.cout", "ProbeHolder has no field \"cout\" (did you mean count"},
    {"PrivateField", R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"cursor": 7}}]}]})",
     "objects[0].components[0].fields.cursor",
     "ProbeHolder.cursor is private and cannot be set from content files"},
    {"StringForInt", R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"count": "3"}}]}]})",
     "objects[0].components[0].fields.count", "expected int, found string \"3\""},
    {"FractionForInt",
     R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"count": 1.5}}]}]})",
     "objects[0].components[0].fields.count", "expected int, found number 1.5"},
    {"ByteOutOfRange",
     R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"small": 256}}]}]})",
     "objects[0].components[0].fields.small", "out of range 0..255"},
    {"HugeInteger",
     R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"count": 99999999999999999999}}]}]})",
     "objects[0].components[0].fields.count", "expected int"},
    {"FloatOverflow",
     R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"speed": 1e300}}]}]})",
     "objects[0].components[0].fields.speed", "expected float, found number 1e+300 (out of range)"},
    {"NumberBeyondDouble",
     R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"precise": 1e999}}]}]})", "",
     "malformed JSON"},
    {"NaNIsNotJson", R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"speed": NaN}}]}]})",
     "line 1, column 74", "malformed JSON"},
    {"ShortVector",
     R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"offset": [1, 2]}}]}]})",
     "objects[0].components[0].fields.offset", "expected Vector3 ([x, y, z]), found array of 2"},
    {"VectorItemNotNumber",
     R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"offset": [1, "2", 3]}}]}]})",
     "objects[0].components[0].fields.offset[1]", "expected a number in float range"},
    {"BadHexColour",
     R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"tint": "#GG0000"}}]}]})",
     "objects[0].components[0].fields.tint", "expected Color"},
    {"UnknownEnumName",
     R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"mode": "Medium"}}]}]})",
     "objects[0].components[0].fields.mode",
     "expected ProbeMode (one of Off, Slow, Fast), found string \"Medium\""},
    {"ListItemOfWrongType",
     R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"numbers": [1, true]}}]}]})",
     "objects[0].components[0].fields.numbers[1]", "expected int, found bool true"},
    {"UnknownRecordField",
     R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"entry": {"lable": "x"}}}]}]})",
     "objects[0].components[0].fields.entry.lable", "ProbeEntry has no field \"lable\""},
    {"MissingReferenceId",
     R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"other": {"ref": "nobody"}}}]}]})",
     "objects[0].components[0].fields.other", "no object or component has id \"nobody\""},
    {"ReferenceInsideRecordToMissingId",
     R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"entries": [{"target": {"ref": "x"}}]}}]}]})",
     "objects[0].components[0].fields.entries[0].target", "no object or component has id \"x\""},
    {"ReferenceWithoutRefKey",
     R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"other": "child"}}]}]})",
     "objects[0].components[0].fields.other", "expected a reference to GameObject ({\"ref\": id} or null)"},
    {"ObjectWithoutTheComponent",
     R"({"objects": [{"id": "a"}, {"components": [{"type": "ProbeHolder", "fields": {"peer": {"ref": "a"}}}]}]})",
     "objects[1].components[0].fields.peer", "object \"a\" has no ProbeHolder component"},
    {"DuplicateId", R"({"objects": [{"id": "a"}, {"id": "a"}]})", "objects[1].id",
     "id \"a\" is already used at objects[0].id"},
    {"MissingAsset",
     R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"data": {"asset": "data/None.asset"}}}]}]})",
     "objects[0].components[0].fields.data", "file \"data/None.asset\" does not exist"},
    {"AssetPathLeavesTheFolder",
     R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"data": {"asset": "../secret.asset"}}}]}]})",
     "objects[0].components[0].fields.data", "leaves the content folder"},
    {"AbsoluteAssetPath",
     R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"data": {"asset": "/etc/passwd"}}}]}]})",
     "objects[0].components[0].fields.data", "is absolute"},
    {"TemplatePathLeavesTheFolder", R"({"objects": [{"template": "templates/../../x.json"}]})",
     "objects[0].template", "leaves the content folder"},
    {"UnknownMethod",
     R"({"objects": [{"id": "a", "components": [{"id": "p", "type": "ProbeHolder", "fields": {"onPoke": [{"target": "p", "method": "Pkoe"}]}}]}]})",
     "objects[0].components[0].fields.onPoke[0].method",
     "ProbeHolder has no method \"Pkoe\" (did you mean Poke?)"},
    {"WireToMissingTarget",
     R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"onPoke": [{"target": "q", "method": "Poke"}]}}]}]})",
     "objects[0].components[0].fields.onPoke[0].target", "no object or component has id \"q\""},
    {"WireArgumentOfWrongType",
     R"({"objects": [{"components": [{"id": "p", "type": "ProbeHolder", "fields": {"onPoke": [{"target": "p", "method": "Add", "arg": "two"}]}}]}]})",
     "objects[0].components[0].fields.onPoke[0].arg",
     "ProbeHolder.Add takes int: expected int, found string \"two\""},
    {"WireNeedsAnArgument",
     R"({"objects": [{"components": [{"id": "p", "type": "ProbeHolder", "fields": {"onPoke": [{"target": "p", "method": "Say"}]}}]}]})",
     "objects[0].components[0].fields.onPoke[0].method", "ProbeHolder.Say needs an argument (string)"},
    {"WireWithoutMethod",
     R"({"objects": [{"components": [{"id": "p", "type": "ProbeHolder", "fields": {"onPoke": [{"target": "p"}]}}]}]})",
     "objects[0].components[0].fields.onPoke[0]", "a listener needs a \"method\""},
    {"TransformAsComponent", R"({"objects": [{"components": [{"type": "Transform"}]}]})",
     "objects[0].components[0].type", "every object has a Transform already"},
    {"BadRotation", R"({"objects": [{"transform": {"rotation": {"euler": [0, 0, 0]}}}]})",
     "objects[0].transform.rotation",
     "expected a rotation (Euler degrees [x, y, z] or {\"quaternion\": [x, y, z, w]})"},
    {"ActiveNotBool", R"({"objects": [{"active": "yes"}]})", "objects[0].active",
     "expected bool, found string \"yes\""},
    // A number past a double's range still has its line and column.
    {"NumberOverflow", "{\"objects\": [{\"transform\": {\"position\": [1, 1e309, 0]}}]}",
     "line 1, column 49 (byte 49)", "malformed JSON: number overflow parsing '1e309'"},
    // No rotation at all, as a transform's or as a field's.
    {"ZeroQuaternion", R"({"objects": [{"transform": {"rotation": {"quaternion": [0, 0, 0, 0]}}}]})",
     "objects[0].transform.rotation.quaternion", "a quaternion of all zeros is no rotation"},
    {"ZeroQuaternionField",
     R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"turn": [0, 0, 0, 0]}}]}]})",
     "objects[0].components[0].fields.turn", "a quaternion of all zeros is no rotation"},
    {"QuaternionPastFloats", R"({"objects": [{"transform": {"rotation": {"quaternion": [0, 0, 1e39, 1]}}}]})",
     "objects[0].transform.rotation.quaternion[2]", "expected a number in float range"},
    // Names a path cannot reach, or that would break the line they are shown on.
    {"NameWithSlash", R"({"objects": [{"name": "Canvas/Title"}]})", "objects[0].name",
     "the name string \"Canvas/Title\" holds '/'"},
    {"NameWithColon", R"({"objects": [{"name": "Scene1:Title"}]})", "objects[0].name",
     "the name string \"Scene1:Title\" holds ':'"},
    {"NameWithNewline", R"({"objects": [{"name": "Title\nsummary 99 passed"}]})", "objects[0].name",
     "holds a control character"},
    {"NameWithNul", R"({"objects": [{"name": "Ti\u0000tle"}]})", "objects[0].name",
     "holds a control character"},
    {"NameWithBidiOverride", R"({"objects": [{"name": "\u202eeltiT"}]})", "objects[0].name",
     "holds a control character"},
    {"ChildrenNotArray", R"({"objects": [{"children": {}}]})", "objects[0].children",
     "expected an array of objects"},
};

// Joins the fixture with the table. GoogleTest makes a new fixture for each row, so a row starts
// with its own folder and world and cannot be affected by another.
class BadSceneTest : public SceneFileTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadSceneTest, IsRefusedWithOneProblemNamingFilePlaceAndReason) {
    const BadScene& bad = GetParam();
    std::vector<ContentProblem> problems;
    EXPECT_FALSE(read(bad.text, &problems));
    // Exactly one problem is asked for, so a mistake that sets off follow-up complaints fails here
    // too. With more than one, the first and the last are printed; the empty case is split off
    // because front() needs an element.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty()
                                           ? ""
                                           : problems.front().text() + "\n" + problems.back().text());
    const ContentProblem& problem = problems.front();
    EXPECT_EQ(problem.file, "scenes/Test.json");
    EXPECT_EQ(problem.place.substr(0, std::string_view(bad.place).size()), bad.place) << problem.text();
    EXPECT_NE(problem.message.find(bad.message), std::string::npos) << problem.text();
}

// Uses the name of the row as the suffix of the test, where GoogleTest would otherwise number the
// rows.
INSTANTIATE_TEST_SUITE_P(Classes, BadSceneTest, ::testing::ValuesIn(badScenes),
                         [](const auto& info) { return std::string(info.param.name); });

// A quaternion of any non-zero length turns like its unit one, so children
// land where they should instead of at NaN.
TEST_F(SceneFileTest, NonUnitQuaternionsAreScaledToUnitLength) {
    // The values sit at the ends of the float range. 3e38 fits in a float but its square, 9e76,
    // does not, and the square of 1e-30 is too small for one, so a length worked out from float
    // squares would come to infinity or zero. Scaled properly, the first has y and w of about
    // 0.707, a quarter turn about y, and the second is the identity.
    auto description = read(R"({"objects": [{"name": "Root",
      "transform": {"rotation": {"quaternion": [0, 3e38, 0, 3e38]}},
      "components": [{"type": "ProbeHolder", "fields": {"turn": [0, 0, 0, 1e-30]}}],
      "children": [{"name": "Child", "transform": {"position": [1, 0, 0]}}]}]})");
    ASSERT_TRUE(description);
    auto made = make(*description);
    EXPECT_NEAR(made[0]->transform().localEulerAngles().y, 90.0f, 1e-3f);
    // The child is one unit along x from a parent turned 90 degrees about y, which takes (1, 0, 0)
    // to (0, 0, -1).
    const engine::Vector3 child = made[1]->transform().position();
    EXPECT_NEAR(child.x, 0.0f, 1e-5f);
    EXPECT_NEAR(child.z, -1.0f, 1e-5f);
    EXPECT_EQ(made[0]->getComponent<ProbeHolder>()->turn, engine::Quaternion::identity());
}

TEST_F(SceneFileTest, EveryProblemOfAFileIsListedNotJustTheFirst) {
    std::vector<ContentProblem> problems;
    // Four mistakes of different kinds and one dangling reference, spread over two objects. The
    // unknown component type must not hide the wrong field in the component after it.
    EXPECT_FALSE(read(R"({"objects": [
      {"id": "a", "components": [{"type": "Nope"}, {"type": "ProbeHolder", "fields": {"count": "x", "other": {"ref": "z"}}}]},
      {"id": "a", "transform": {"position": [1]}}
    ]})",
                      &problems));
    std::vector<std::string> places;
    for (const auto& p : problems) places.push_back(p.place);
    // Not plain file order: the dangling reference in the first object comes last, after the
    // problems of the second. An id may be declared later in the file, so a missing one can be
    // told only when the rest has been read.
    EXPECT_EQ(places,
              (std::vector<std::string>{
                  "objects[0].components[0].type", "objects[0].components[1].fields.count", "objects[1].id",
                  "objects[1].transform.position", "objects[0].components[1].fields.other"}));
}

TEST_F(SceneFileTest, HostileShapesAreRefusedWithoutExhaustingTheLoader) {
    struct Case {
        const char* name;
        // A std::string and not a pointer, because some texts are built at run time and one holds
        // a zero byte.
        std::string text;
        const char* message;
    };
    // Opens and closes the given number of levels, so the result is well-formed JSON and what
    // refuses it is the limit on nested objects, not the parser.
    auto nested = [](int depth) {
        std::string text = R"({"objects": [)";
        for (int i = 0; i < depth; ++i) text += R"({"children": [)";
        for (int i = 0; i < depth; ++i) text += "]}";
        return text + "]}";
    };
    // Starts with one item and gets 100001 more, so the list holds 100002, just past the limit of
    // 100000.
    std::string hugeList = R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"numbers": [0)";
    for (int i = 0; i < 100001; ++i) hugeList += ",1";
    hugeList += "]}}]}]}";
    std::string deepJson(200000, '[');  // deeper than any parser stack should go
    // The binary text is given its length of 4 because it begins with a zero byte; built from the
    // pointer alone it would be an empty string, the same as the case before it.
    const Case cases[] = {
        {"deep objects", nested(100), "objects are nested deeper than 64 levels"},
        {"huge list", hugeList, "more than 100000 items"},
        {"deep JSON", deepJson, "malformed JSON"},
        {"empty file", "", "malformed JSON"},
        {"binary bytes", std::string("\0\xff\xfe{", 4), "malformed JSON"},
    };
    for (const Case& c : cases) {
        std::vector<ContentProblem> problems;
        EXPECT_FALSE(read(c.text, &problems)) << c.name;
        ASSERT_FALSE(problems.empty()) << c.name;
        // Only the first problem is looked at, and by part of its message, as the wording around
        // it differs between the cases.
        EXPECT_NE(problems.front().message.find(c.message), std::string::npos)
            << c.name << ": " << problems.front().text();
    }
}

// A key written twice counts once, at its first place, with the value
// written last: the earlier value is neither checked nor used.
TEST_F(SceneFileTest, AKeyWrittenTwiceTakesItsLastValue) {
    // The first values of "count", "height" and "quaternion" would each refuse the file if they
    // were checked, so being accepted at all shows that they are passed over.
    auto description = read(R"({"objects": [
      {"id": "first", "id": "last", "name": "A", "name": "B",
       "components": [{"type": "ProbeHolder", "fields": {"count": "not a number", "label": "x", "count": 2,
                       "area": {"x": 1, "y": 2, "width": 3, "height": "4", "height": 4}}}],
       "transform": {"rotation": {"quaternion": [0, 0, 0, 0], "quaternion": [0, 0, 0, 1]}}},
      {"components": [{"type": "ProbeHolder", "fields": {"other": {"ref": "last", "ref": "last"}}}]}
    ]})");
    ASSERT_TRUE(description);
    const auto& fields = description->components[0].fields;
    // Four keys are written but "count" is there twice, which leaves count, label and area. The
    // repeated one keeps its first position, before label, and takes the value 2 from the second.
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].field->name, "count");
    EXPECT_EQ(fields[1].field->name, "label");
    auto made = make(*description);
    EXPECT_EQ(made[0]->name(), "B");
    EXPECT_EQ(made[0]->getComponent<ProbeHolder>()->count, 2);
    EXPECT_EQ(made[1]->getComponent<ProbeHolder>()->other.get(), made[0]);

    // The id written first is gone, as the name is.
    std::vector<ContentProblem> problems;
    // The same object again, now referred to by the id that was replaced. The reference finds
    // nothing, so an overwritten id is not kept as a second name.
    EXPECT_FALSE(read(R"({"objects": [{"id": "first", "id": "last"},
      {"components": [{"type": "ProbeHolder", "fields": {"other": {"ref": "first"}}}]}]})",
                      &problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(
        problems[0].text(),
        "scenes/Test.json: objects[1].components[0].fields.other: no object or component has id \"first\"");
}

// Files a strict fast reader would turn away for reasons of its own, not
// because they are broken, load as any JSON reader takes them.
TEST_F(SceneFileTest, ByteOrderMarksDeepClosedNestingAndWideKeySetsAreReadLikeAnyJson) {
    // The three bytes EF BB BF are the UTF-8 byte order mark. It has to be skipped and not taken
    // for malformed JSON.
    auto withBom = read("\xEF\xBB\xBF{\"objects\": [{\"name\": \"A\"}]}");
    ASSERT_TRUE(withBom);
    EXPECT_EQ(withBom->objects[0].name, "A");

    // Deeper than the fast reader's own stack: the loader's limit speaks.
    std::vector<ContentProblem> problems;
    // Unlike the row of open brackets in the test above, these 3000 levels are all closed, so the
    // text is valid JSON and must not be reported as malformed.
    std::string deep = R"({"objects": [)";
    for (int i = 0; i < 3000; ++i) deep += R"({"children": [)";
    for (int i = 0; i < 3000; ++i) deep += "]}";
    EXPECT_FALSE(read(deep + "]}", &problems));
    // One problem and not one for each level past 64: what lies below the limit is not reported
    // again.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].message.find("objects are nested deeper than 64 levels"), std::string::npos)
        << problems[0].text();

    // Many keys in one object, one of them twice and one unknown.
    std::string wide = R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"entry": {)";
    // Writes the same key 40 times, with the values v0 to v39. Repeats are allowed, so the
    // misspelt key at the end has to be the one problem found.
    for (int i = 0; i < 40; ++i) wide += "\"label\": \"v" + std::to_string(i) + "\", ";
    wide += "\"lable\": 1}}}]}]}";
    EXPECT_FALSE(read(wide, &problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].place, "objects[0].components[0].fields.entry.lable");
}

TEST_F(SceneFileTest, ProblemsStopBeingListedAfterAHundred) {
    std::string text = R"({"objects": [)";
    // Each of the 150 objects has a number where a bool belongs, which makes one problem apiece.
    for (int i = 0; i < 150; ++i) text += std::string(i ? "," : "") + R"({"active": 1})";
    std::vector<ContentProblem> problems;
    EXPECT_FALSE(read(text + "]}", &problems));
    // The first 100 problems and a closing line that stands for the other 50.
    ASSERT_EQ(problems.size(), 101u);
    EXPECT_NE(problems.back().message.find("more problems are not listed"), std::string::npos);
}

TEST_F(SceneFileTest, LinksMayNotLeadOutOfTheContentFolder) {
    // A valid data asset of the right type, so the one thing left to object to is where it lies.
    std::ofstream(folder.outside() / "secret.asset")
        << R"({"type": "ProbeData", "fields": {"title": "secret"}})";
    // The directory has to be there first, as a link cannot be created in a missing one.
    std::filesystem::create_directories(folder.root() / "data");
    // The path the scene uses, data/link.asset, has no ".." in it and looks like a file inside the
    // folder. It can be refused only by following the link to its target.
    std::filesystem::create_symlink(folder.outside() / "secret.asset", folder.root() / "data/link.asset");
    std::vector<ContentProblem> problems;
    EXPECT_FALSE(read(
        R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"data": {"asset": "data/link.asset"}}}]}]})",
        &problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems.front().message.find("leaves the content folder"), std::string::npos)
        << problems.front().text();
}

TEST_F(SceneFileTest, ARefusedDataAssetNamesItsOwnFileAndTheSceneThatUsesIt) {
    folder.write("data/Bad.asset", R"({"type": "ProbeData", "fields": {"pages": "many"}})");
    std::vector<ContentProblem> problems;
    EXPECT_FALSE(read(
        R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"data": {"asset": "data/Bad.asset"}}}]}]})",
        &problems));
    // Two lines for one mistake: first the asset's own file with the exact field, then the scene
    // with the field that refers to the asset. The asset comes first because it is read while the
    // scene's field is being handled.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].text(), "data/Bad.asset: fields.pages: expected int, found string \"many\"");
    EXPECT_EQ(
        problems[1].text(),
        "scenes/Test.json: objects[0].components[0].fields.data: data asset \"data/Bad.asset\" has problems");
}

TEST_F(SceneFileTest, DataAssetsAreCheckedLikeScenes) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // A problem text ending in "are: " is the start of a longer message that goes on with a list
    // of types; the others are complete and are compared whole.
    const Case cases[] = {
        {R"({"type": "ProbeDat"})",
         "data/X.asset: type: unknown data asset type \"ProbeDat\" (did you mean ProbeData?); the data asset "
         "types are: "},
        {R"({"type": "ProbeHolder"})",
         "data/X.asset: type: \"ProbeHolder\" is not a data asset type; the data asset types are: "},
        {R"({"fields": {}})", "data/X.asset: a data asset needs a \"type\""},
        {R"({"type": "ProbeData", "fields": {"tile": {"template": "templates/None.json"}}})",
         "data/X.asset: fields.tile: file \"templates/None.json\" does not exist"},
        {R"({"type": "ProbeData", "feilds": {}})",
         "data/X.asset: feilds: unknown key \"feilds\" (did you mean fields?); known keys: type, fields"},
    };
    for (const Case& c : cases) {
        // The text is handed straight to the reader, so no data/X.asset is ever written. A reader
        // for each case keeps the count of problems at one.
        ContentReader reader(assets);
        EXPECT_FALSE(reader.parseDataAsset("data/X.asset", c.text)) << c.text;
        ASSERT_EQ(reader.problems().size(), 1u) << c.text;
        const std::string text = reader.problems().front().text();
        const std::string_view want = c.problem;
        // The ending doubles as the mark that tells the two kinds of expectation apart, so it has
        // to stay at the end of the entries that list types.
        if (want.ends_with("are: ")) {
            // A wrong type name lists the ones there are.
            EXPECT_EQ(text.rfind(want, 0), 0u) << text;
            // The search starts after the expected prefix, because the first case already has
            // ProbeData in its suggestion and would pass without any list.
            EXPECT_NE(text.find("ProbeData", want.size()), std::string::npos) << text;
            EXPECT_EQ(text.find("DataAsset,"), std::string::npos) << "only types a file can make: " << text;
        } else {
            EXPECT_EQ(text, want);
        }
    }
}

TEST_F(SceneFileTest, ADataAssetLoadsThroughTheDatabaseAndKeepsItsTemplate) {
    // The template is reached through the asset's tile field; the test keeps no handle of its own
    // to it.
    folder.write("templates/Tile.json", R"({"objects": [{"name": "Tile"}]})");
    folder.write(
        "data/Book.asset",
        R"({"type": "ProbeData", "fields": {"title": "Cells", "tile": {"template": "templates/Tile.json"}}})");
    std::string error;
    // The type asked for matches the "type" in the file. On failure the result is empty and error
    // is shown with the assertion.
    auto book = assets.load<ProbeData>("data/Book.asset", error);
    ASSERT_TRUE(book) << error;
    EXPECT_EQ(book->title, "Cells");
    ASSERT_TRUE(book->tile);
    EXPECT_EQ(book->tile->rootName(), "Tile");
    // Nothing the book uses is released while the book lives.
    assets.releaseUnused();
    // With book as the one thing the test holds, the template can stay cached only if the release
    // step counts what a living asset refers to and not just what is held directly.
    EXPECT_TRUE(assets.isCached("templates/Tile.json"));
    EXPECT_TRUE(book->tile);
}

}  // namespace
}  // namespace arbook::scene_test
