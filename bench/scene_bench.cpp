// Per-object costs of scene files: reading and checking a scene, making its
// objects (activation), and copying a template. Every object carries three
// components, one of which refers to another object and wires an event.
// "per_object" is the time per object; BM_ScenePlainMake is the simple way
// (the same objects made by code, nothing read) to compare activation with.
#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/event_list.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/scene/template_copy.hpp"

namespace arbook::bench {

// Carries plain values and the method that events are wired to. The counter spins is left out of
// the registration below, so a scene's fields set just speed and axis.
struct SceneBenchSpin : engine::Behaviour {
    float speed = 0;
    engine::Vector3 axis{};
    int spins = 0;
    void spin() { ++spins; }
};

struct SceneBenchLabel : engine::Behaviour {
    std::string text;
    int size = 0;
};

// The costly component of the three: two references that have to be resolved to a live object and
// a live component, and an event whose target and method are given by name.
struct SceneBenchLink : engine::Behaviour {
    engine::Ref<engine::GameObject> target;
    engine::Ref<SceneBenchSpin> spinner;
    engine::EventList<> onHit;
};

}  // namespace arbook::bench

namespace sb = arbook::bench;

// The quoted names are the contract with the scene text: sceneText writes the same keys under
// "fields", and "Spin" is also the name that BM_ScenePlainMake passes to addWired. Rename one here
// and those strings must follow.
ARBOOK_REGISTER(sb::SceneBenchSpin) {
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("speed", &sb::SceneBenchSpin::speed)
        .field("axis", &sb::SceneBenchSpin::axis)
        .method("Spin", &sb::SceneBenchSpin::spin);
}
ARBOOK_REGISTER(sb::SceneBenchLabel) {
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("text", &sb::SceneBenchLabel::text)
        .field("size", &sb::SceneBenchLabel::size);
}
// The two references and the event are registered like plain fields; in the scene text they appear
// as a {"ref": id} object and as a list of target and method pairs.
ARBOOK_REGISTER(sb::SceneBenchLink) {
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("target", &sb::SceneBenchLink::target)
        .field("spinner", &sb::SceneBenchLink::spinner)
        .field("onHit", &sb::SceneBenchLink::onHit);
}

namespace {

using namespace arbook::engine;
using arbook::bench::SceneBenchLabel;
using arbook::bench::SceneBenchLink;
using arbook::bench::SceneBenchSpin;

// `count` objects in groups of ten: a root and its nine children. Each link
// refers to its group's root and wires its own spinner.
std::string sceneText(int count) {
    std::string text = "{\"objects\": [";
    // Ids are "o" plus the number for the object and "s" plus the number for its spinner, so they
    // stay unique across groups. Object 13 has target "o10", and its spinner and event both name
    // "s13". A root is passed its own number and so targets itself.
    auto object = [](int i, int root, const std::string& children) {
        const std::string id = std::to_string(i);
        return "{\"id\": \"o" + id + "\", \"name\": \"Item " + id + "\", \"transform\": {\"position\": [" +
               id +
               ", 0, 1], \"rotation\": [0, 45, 0]}, \"components\": ["
               "{\"id\": \"s" +
               id +
               "\", \"type\": \"SceneBenchSpin\", \"fields\": {\"speed\": 1.5, \"axis\": [0, 1, 0]}}, "
               "{\"type\": \"SceneBenchLabel\", \"fields\": {\"text\": \"Label " +
               id +
               "\", \"size\": 14}}, "
               "{\"type\": \"SceneBenchLink\", \"fields\": {\"target\": {\"ref\": \"o" +
               std::to_string(root) + "\"}, \"spinner\": {\"ref\": \"s" + id +
               "\"}, \"onHit\": [{\"target\": \"s" + id + "\", \"method\": \"Spin\"}]}}]" + children + "}";
    };
    for (int group = 0; group * 10 < count; ++group) {
        const int root = group * 10;
        std::string children;
        for (int i = root + 1; i < root + 10 && i < count; ++i)
            children += (children.empty() ? "" : ", ") + object(i, root, "");
        // The "children" key is left out for a root that has none, as it is for the children
        // themselves; walkObject relies on being able to tell the two cases apart.
        text += (group ? ", " : "") +
                object(root, root, children.empty() ? "" : ", \"children\": [" + children + "]");
    }
    return text + "]}";
}

// The rate is count times iterations over the time, and kInvert turns it into time per object:
// 1000 objects at 2 ms an iteration show as 2 microseconds.
void perObject(benchmark::State& state, int count) {
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_object"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The reader lives just for this call, while the description is shared and outlasts it. The result
// can be null when the text does not load, which BM_TemplateCopy100 tests for.
std::shared_ptr<const SceneDescription> parse(AssetDatabase& assets, const std::string& text) {
    ContentReader reader(assets);
    return reader.parseScene("scenes/Bench.json", text);
}

// Instantiating takes place inside one batch, as the hand-made objects of BM_ScenePlainMake do, so
// both figures include the cost of opening and closing it.
void activate(World& world, const SceneDescription& description) {
    Scene& scene = world.createScene("Bench");
    world.beginBatch();
    description.instantiate(scene);
    world.endBatch();
}

// Reading and checking only.
void BM_SceneParse(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // Declared before the World, so it is destroyed after it and covers the World's teardown as
    // well.
    LogCapture quiet;
    World world;
    auto& assets = world.service<AssetDatabase>();
    const std::string text = sceneText(count);
    for (auto _ : state) benchmark::DoNotOptimize(parse(assets, text));
    perObject(state, count);
}
BENCHMARK(BM_SceneParse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Parse and activate: what a scene load costs, awake and enable included.
void BM_SceneLoad(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    LogCapture quiet;
    const std::string text = sceneText(count);
    for (auto _ : state) {
        // Making and destroying the World stay off the clock. The inner scope ends while timing is
        // paused, so the description and then the World are torn down unmeasured, and timing
        // resumes before the loop tests for another iteration.
        state.PauseTiming();
        {
            World world;
            auto& assets = world.service<AssetDatabase>();
            state.ResumeTiming();
            auto description = parse(assets, text);
            activate(world, *description);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    perObject(state, count);
}
BENCHMARK(BM_SceneLoad)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor for a load: parse the same file with simdjson and walk every
// object, its transform and each component's fields.
std::size_t walkObject(simdjson::dom::element object) {
    std::size_t seen = 0;
    seen += std::string_view(object["name"]).size();
    for (double v : simdjson::dom::array(object["transform"]["position"])) seen += v > 0;
    for (simdjson::dom::element component : simdjson::dom::array(object["components"])) {
        seen += std::string_view(component["type"]).size();
        for (auto field : simdjson::dom::object(component["fields"])) seen += field.key.size();
    }
    simdjson::dom::array children;
    // Leaves have no "children" key, so this lookup takes the error code; the conversions above
    // throw if their key is missing.
    if (object["children"].get(children) == simdjson::SUCCESS)
        for (simdjson::dom::element child : children) seen += walkObject(child);
    return seen;
}

void BM_SceneLoad_PlainSimdjson(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // simdjson may read a little past the end of its input, which the padded string allows for.
    const simdjson::padded_string text(sceneText(count));
    // One parser serves all iterations and reuses its buffers. The parsed document lives inside
    // it, so elements are valid only until the next parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        std::size_t seen = 0;
        for (simdjson::dom::element object : simdjson::dom::array(parser.parse(text)["objects"]))
            seen += walkObject(object);
        benchmark::DoNotOptimize(seen);
    }
    perObject(state, count);
}
BENCHMARK(BM_SceneLoad_PlainSimdjson)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Activation of a description read once.
void BM_SceneActivate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    LogCapture quiet;
    // This World serves the reading alone and outlives the description; the objects are made in a
    // fresh World for each iteration, so none starts with the objects of the one before.
    World reading;
    auto description = parse(reading.service<AssetDatabase>(), sceneText(count));
    for (auto _ : state) {
        state.PauseTiming();
        {
            World world;
            state.ResumeTiming();
            activate(world, *description);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    perObject(state, count);
}
BENCHMARK(BM_SceneActivate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same objects made by code: the floor activation is measured against.
void BM_ScenePlainMake(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            World world;
            state.ResumeTiming();
            world.beginBatch();
            GameObject* root = nullptr;
            for (int i = 0; i < count; ++i) {
                GameObject& object = world.createObject("Item " + std::to_string(i));
                // Item 0 is a root, so root is set before a child needs it. Items 1 to 9 go under
                // item 0, item 10 starts the next group, matching the grouping of sceneText.
                if (i % 10 == 0)
                    root = &object;
                else
                    object.transform().setParent(&root->transform(), false);
                object.transform().setLocalPosition(Vector3(static_cast<float>(i), 0, 1));
                auto& spin = object.addComponent<SceneBenchSpin>();
                spin.speed = 1.5f;
                spin.axis = Vector3(0, 1, 0);
                auto& label = object.addComponent<SceneBenchLabel>();
                label.text = "Label " + std::to_string(i);
                label.size = 14;
                auto& link = object.addComponent<SceneBenchLink>();
                link.target = root;
                link.spinner = &spin;
                // Wired by registered name, as in the scene text, so the name-based form of the
                // event is what both sides pay for.
                link.onHit.addWired(spin.handle(), "Spin");
            }
            world.endBatch();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    perObject(state, count);
}
BENCHMARK(BM_ScenePlainMake)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A template of 100 objects, copied from its description and from a live copy.
void BM_TemplateCopy100(benchmark::State& state) {
    constexpr int count = 100;
    LogCapture quiet;
    World world;
    std::string text = sceneText(count);
    // One root: the ten groups become children of a holder.
    text = "{\"objects\": [{\"name\": \"Holder\", \"children\": " + text.substr(12, text.size() - 13) + "}]}";
    auto description = parse(world.service<AssetDatabase>(), text);
    if (!description) {
        state.SkipWithError("the template did not load");
        return;
    }
    Template templ(description);
    const bool live = state.range(0) == 1;
    // The live original is made once, before the timed loop, and stays in the World throughout.
    GameObject* original = live ? &instantiate(templ) : nullptr;
    for (auto _ : state) {
        GameObject& copy = live ? instantiate(*original) : instantiate(templ);
        state.PauseTiming();
        // Removing the copy off the clock keeps the World at the same size, so later iterations do
        // not run among a growing number of objects.
        world.destroyImmediate(&copy);
        state.ResumeTiming();
    }
    state.SetLabel(live ? "from a live copy" : "from the template");
    // The holder is copied along with the 100 objects, hence 101.
    perObject(state, count + 1);
}
BENCHMARK(BM_TemplateCopy100)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
