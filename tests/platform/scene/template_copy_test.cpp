/*
 * Checks how templates are read from content files and copied into the world. Tests write JSON
 * into a temporary content folder, read it with a content reader, and either instantiate the
 * result or compare the reader's first problem with an exact text. The crate template has
 * references in every direction between its objects, and one shared helper checks that a copy's
 * references stay inside that copy, whether it came from a template, from a live object or from a
 * template nested in another.
 */
#include "platform/scene/template_copy.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/scene_file.hpp"
#include "scene_probe.hpp"
#include "support/content_folder.hpp"

namespace arbook::scene_test {
namespace {

using engine::GameObject;
using engine::Template;

// A root with two children whose holders refer to each other, to the root,
// to a transform, through a list and a record, and wire each other's events.
constexpr const char* crateTemplate = R"({"objects": [
  {"id": "crate", "name": "Crate", "transform": {"position": [1, 0, 0]},
   "components": [{"id": "lid", "type": "ProbeHolder", "fields": {
      "peer": {"ref": "latch"}, "other": {"ref": "hinge"}, "place": {"ref": "hinge"},
      "targets": [{"ref": "crate"}, {"ref": "hinge"}],
      "entry": {"label": "inner", "target": {"ref": "hinge"}},
      "onPoke": [{"target": "latch", "method": "Say", "arg": "open"}]}}],
   "children": [
     {"id": "hinge", "name": "Hinge", "layer": 4},
     {"name": "Latch", "components": [{"id": "latch", "type": "ProbeHolder", "fields": {"peer": {"ref": "lid"}}}]}
   ]}
]})";

class TemplateCopyTest : public ::testing::Test {
protected:
    // Content paths such as templates/Crate.json are looked up below this folder, so the tests
    // write and read by relative path.
    void SetUp() override { assets.setContentRoot(folder.root()); }

    // Writes the file, then reads it back. On failure it reports the first problem and returns
    // null, so callers check the result before they instantiate it.
    std::shared_ptr<Template> crate() {
        folder.write("templates/Crate.json", crateTemplate);
        engine::ContentReader reader(assets);
        auto made = reader.readTemplate("templates/Crate.json");
        EXPECT_TRUE(made) << (reader.problems().empty() ? "" : reader.problems().front().text());
        return made;
    }

    // Every internal reference of a copy of the crate leads into that copy.
    static void expectSelfContained(GameObject& root) {
        // A failed ASSERT leaves only this helper, and the calling test goes on. Children are
        // taken by position: 0 is the hinge and 1 is the latch.
        ASSERT_EQ(root.transform().childCount(), 2);
        GameObject& hinge = root.transform().getChild(0)->gameObject();
        GameObject& latchObject = root.transform().getChild(1)->gameObject();
        auto* lid = root.getComponent<ProbeHolder>();
        auto* latch = latchObject.getComponent<ProbeHolder>();
        ASSERT_TRUE(lid && latch);
        EXPECT_EQ(lid->peer.get(), latch);
        EXPECT_EQ(latch->peer.get(), lid);
        EXPECT_EQ(lid->other.get(), &hinge);
        EXPECT_EQ(lid->place.get(), &hinge.transform());
        ASSERT_EQ(lid->targets.size(), 2u);
        EXPECT_EQ(lid->targets[0].get(), &root);
        EXPECT_EQ(lid->targets[1].get(), &hinge);
        EXPECT_EQ(lid->entry.target.get(), &hinge);
        // Lid and latch refer to each other, so both can see their peer on waking only if all
        // references are filled in before either one wakes. Making and waking them one by one
        // would fail for whichever came first.
        EXPECT_TRUE(lid->peerSetAtAwake);
        EXPECT_TRUE(latch->peerSetAtAwake);
        // The event is really fired here and the latch must have heard exactly one call, so a copy
        // has to arrive with an empty heard list and can pass this check only once.
        lid->onPoke.invoke();
        EXPECT_EQ(latch->heard, (std::vector<std::string>{"Say open"}));
    }

    ContentFolder folder;
    engine::World world;
    engine::AssetDatabase& assets = world.service<engine::AssetDatabase>();
};

TEST_F(TemplateCopyTest, EachCopyOfATemplateRefersToItsOwnObjects) {
    auto templ = crate();
    ASSERT_TRUE(templ);
    GameObject& first = engine::instantiate(*templ);
    // A given position replaces the template's own (1, 0, 0), which the first copy keeps.
    GameObject& second = engine::instantiate(*templ, engine::Vector3(5, 0, 0));
    EXPECT_EQ(first.name(), "Crate(Clone)");
    EXPECT_EQ(first.transform().position(), engine::Vector3(1, 0, 0));
    EXPECT_EQ(second.transform().position(), engine::Vector3(5, 0, 0));
    expectSelfContained(first);
    expectSelfContained(second);
    // Two distinct latches show that the copies do not share objects, which a look at either copy
    // alone could not tell.
    EXPECT_NE(first.getComponent<ProbeHolder>()->peer.get(), second.getComponent<ProbeHolder>()->peer.get());
}

TEST_F(TemplateCopyTest, CopyingALiveTreeRemapsInsideReferencesAndKeepsOutsideOnes) {
    auto templ = crate();
    ASSERT_TRUE(templ);
    GameObject& original = engine::instantiate(*templ);
    GameObject& outsider = GameObject::create("Outsider");
    auto& far = outsider.addComponent<ProbeHolder>();
    auto* lid = original.getComponent<ProbeHolder>();
    lid->data = nullptr;
    // Makes a third target that lies outside the copied tree. It has no counterpart in the copy,
    // so the copy must go on pointing at this same object.
    lid->targets.push_back(&outsider);
    lid->label = "changed at run time";
    lid->onCount.addListener([](const int&) {});  // run-time listeners are not copied
    // The call gives a result that tests false when the wiring is accepted. The lid's event now
    // has two wired calls, the latch's Say and the outsider's Poke.
    ASSERT_FALSE(lid->onPoke.addWired(far.handle(), "Poke"));

    GameObject& parent = GameObject::create("Shelf");
    parent.transform().setPosition(engine::Vector3(0, 10, 0));
    // Without a given position the copy keeps its local (1, 0, 0) below the new parent at (0, 10,
    // 0), which puts it at (1, 10, 0) in the world.
    GameObject& copy = engine::instantiate(original, std::nullopt, std::nullopt, &parent.transform());
    EXPECT_EQ(copy.name(), "Crate(Clone)(Clone)");
    EXPECT_EQ(copy.transform().parent(), &parent.transform());
    EXPECT_EQ(copy.transform().position(), engine::Vector3(1, 10, 0));

    auto* copiedLid = copy.getComponent<ProbeHolder>();
    EXPECT_EQ(copiedLid->label, "changed at run time");
    ASSERT_EQ(copiedLid->targets.size(), 3u);
    EXPECT_EQ(copiedLid->targets[2].get(), &outsider);
    EXPECT_EQ(copiedLid->onCount.listenerCount(), 0u);
    EXPECT_EQ(copiedLid->onPoke.wiredCount(), 2u);
    // The outsider was the last target. It is taken off again because the helper expects exactly
    // two.
    lid->targets.pop_back();
    copiedLid->targets.pop_back();
    copiedLid->onPoke.invoke();
    EXPECT_EQ(far.heard, (std::vector<std::string>{"Poke"}));
    // Both lists are emptied so that the helper's own firing is the only one counted: the latch
    // must then hold a single "Say open" and the outsider nothing.
    far.heard.clear();
    copy.transform().getChild(1)->gameObject().getComponent<ProbeHolder>()->heard.clear();
    // Without the outsider in the way, the copy is as self-contained as a
    // fresh one.
    copiedLid->onPoke.clearWired();
    // Clearing removed the latch's call along with the outsider's, so the one the helper relies on
    // is wired again, to the latch of the copy.
    ASSERT_FALSE(copiedLid->onPoke.addWired(
        copy.transform().getChild(1)->gameObject().getComponent<ProbeHolder>()->handle(), "Say",
        engine::Value(std::string("open"))));
    expectSelfContained(copy);
    EXPECT_TRUE(far.heard.empty());
    // The original is untouched by what happens to the copy.
    EXPECT_EQ(lid->peer->gameObject().transform().parent(), &original.transform());
}

TEST_F(TemplateCopyTest, TemplatesInsideTemplatesAreExpandedWithTheirOwnIds) {
    folder.write("templates/Crate.json", crateTemplate);
    // The same file is included twice in one tree, so the ids crate, hinge, lid and latch each
    // occur twice. Every inclusion has to resolve them among its own objects, or Left and Right
    // would point into each other.
    folder.write("templates/Pallet.json", R"({"objects": [{"name": "Pallet", "children": [
        {"template": "templates/Crate.json", "name": "Left"},
        {"template": "templates/Crate.json", "name": "Right", "layer": 9, "transform": {"position": [2, 0, 0]}}]}]})");
    engine::ContentReader reader(assets);
    auto pallet = reader.readTemplate("templates/Pallet.json");
    ASSERT_TRUE(pallet) << reader.problems().front().text();
    GameObject& copy = engine::instantiate(*pallet);
    ASSERT_EQ(copy.transform().childCount(), 2);
    GameObject& left = copy.transform().getChild(0)->gameObject();
    GameObject& right = copy.transform().getChild(1)->gameObject();
    EXPECT_EQ(left.name(), "Left");
    EXPECT_EQ(right.transform().localPosition(), engine::Vector3(2, 0, 0));
    // The entry's layer is the copy's root's; the template's own objects keep theirs.
    EXPECT_EQ(left.layer(), 0);
    EXPECT_EQ(right.layer(), 9);
    EXPECT_EQ(right.transform().getChild(0)->gameObject().layer(), 4);
    expectSelfContained(left);
    expectSelfContained(right);
}

TEST_F(TemplateCopyTest, CyclesOfTemplatesAreRefused) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files;
        const char* problem;
    };
    // The problem is reported at the reference that closes the circle, which may be in another
    // file than the one being read: with two files it is in B.json. Paths are compared in
    // cleaned-up form, so templates/./A.json counts as templates/A.json.
    const Case cases[] = {
        {"includes itself",
         {{"templates/A.json", R"({"objects": [{"children": [{"template": "templates/A.json"}]}]})"}},
         "templates/A.json: objects[0].children[0].template: content files refer to each other in a cycle: "
         "templates/A.json -> templates/A.json"},
        {"field names itself",
         {{"templates/A.json",
           R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"prefab": {"template": "templates/./A.json"}}}]}]})"}},
         "templates/A.json: objects[0].components[0].fields.prefab: content files refer to each other in a "
         "cycle: "
         "templates/A.json -> templates/A.json"},
        {"two files",
         {{"templates/A.json", R"({"objects": [{"template": "templates/B.json"}]})"},
          {"templates/B.json", R"({"objects": [{"template": "templates/A.json"}]})"}},
         "templates/B.json: objects[0].template: content files refer to each other in a cycle: "
         "templates/A.json -> templates/B.json -> templates/A.json"},
        {"through a data asset",
         {{"templates/A.json",
           R"({"objects": [{"components": [{"type": "ProbeHolder", "fields": {"data": {"asset": "data/D.asset"}}}]}]})"},
          {"data/D.asset", R"({"type": "ProbeData", "fields": {"tile": {"template": "templates/A.json"}}})"}},
         "data/D.asset: fields.tile: content files refer to each other in a cycle: "
         "templates/A.json -> data/D.asset -> templates/A.json"},
    };
    for (const Case& c : cases) {
        // A fresh folder and a fresh reader for each case keep an earlier case's files and
        // problems out of the next one.
        ContentFolder own;
        assets.setContentRoot(own.root());
        for (const auto& [path, text] : c.files) own.write(path, text);
        engine::ContentReader reader(assets);
        EXPECT_FALSE(reader.readTemplate("templates/A.json")) << c.name;
        ASSERT_FALSE(reader.problems().empty()) << c.name;
        EXPECT_EQ(reader.problems().front().text(), c.problem) << c.name;
    }
}

TEST_F(TemplateCopyTest, AChainOfTemplatesDeeperThanTheLimitIsRefused) {
    // With the limit at 16 this writes T0 to T17. T0 to T15 fill the sixteen allowed levels, and
    // the entry in T15 that names T16 is refused. The expected text spells out both numbers, so it
    // has to change along with the limit.
    const int chain = engine::ContentLimits::maxTemplateChain + 2;
    for (int i = 0; i < chain; ++i) {
        const std::string name = "T" + std::to_string(i);
        const std::string next = "templates/T" + std::to_string(i + 1) + ".json";
        // The last file gets no children, so the chain ends there and does not name a file that
        // was not written.
        const std::string children =
            i + 1 < chain ? ", \"children\": [{\"template\": \"" + next + "\"}]" : "";
        folder.write("templates/" + name + ".json",
                     "{\"objects\": [{\"name\": \"" + name + "\"" + children + "}]}");
    }
    engine::ContentReader reader(assets);
    EXPECT_FALSE(reader.readTemplate("templates/T0.json"));
    ASSERT_FALSE(reader.problems().empty());
    EXPECT_EQ(reader.problems().front().text(),
              "templates/T15.json: objects[0].children[0].template: templates and data assets are nested "
              "more than 16 deep");
}

TEST_F(TemplateCopyTest, ATemplateHasOneRoot) {
    folder.write("templates/Two.json", R"({"objects": [{"name": "A"}, {"name": "B"}]})");
    engine::ContentReader reader(assets);
    EXPECT_FALSE(reader.readTemplate("templates/Two.json"));
    // The count is checked as well as the text: two roots make one problem, not one for each extra
    // root.
    ASSERT_EQ(reader.problems().size(), 1u);
    EXPECT_EQ(reader.problems().front().text(),
              "templates/Two.json: objects: a template has exactly one root object, found 2");
}

}  // namespace
}  // namespace arbook::scene_test
