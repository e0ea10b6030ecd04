// The GL renderer's CPU side, offscreen on Mesa's llvmpipe: what a frame
// costs to gather and hand to GL per mesh renderer, per instance and per UI
// image, and the frame time of a heavy lesson at 1280 x 720. Figures are per
// item ("per_item" in seconds); the GL ones include llvmpipe's own work on the
// calling thread, on a 64 x 64 screen so that filling pixels weighs little.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/run_command.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/device/screen.hpp"
#include "platform/gl/canvas_quads.hpp"
#include "platform/gl/gl_renderer.hpp"
#include "platform/gl/scene_draws.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/render/graphics.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/render_backend.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace arbook::bench {
namespace {

using namespace engine;

GlRenderer* renderer() {
    static std::string why;
    static std::unique_ptr<GlRenderer> made = makeOffscreenRenderer(why);
    return made.get();
}

struct SmallWorld {
    Screen screen;
    ScreenScope scope{screen};
    World world;
    explicit SmallWorld(int size = 64) { screen.setSize(size, size); }
    Camera& camera() {
        GameObject& eye = GameObject::create("Camera");
        eye.transform().setPosition({0, 0, -40});
        return eye.addComponent<Camera>();
    }
};

// 1,000 renderers, each with its own material and place.
void addRenderers(int count) {
    auto cube = Mesh::primitive(PrimitiveType::Cube);
    for (int i = 0; i < count; ++i) {
        GameObject& o = GameObject::create("Box");
        o.transform().setPosition(
            {static_cast<float>(i % 40) - 20.0f, static_cast<float>(i / 40) - 12.0f, 0});
        o.addComponent<MeshFilter>().setSharedMesh(cube);
        auto& r = o.addComponent<MeshRenderer>();
        r.material().setColor(Color(static_cast<float>(i % 7) / 7.0f, 0.5f, 0.5f));
    }
}

void BM_CollectMeshRenderers(benchmark::State& state) {
    SmallWorld w;
    Camera& camera = w.camera();
    addRenderers(static_cast<int>(state.range(0)));
    SceneDraws draws;
    for (auto _ : state) {
        collectSceneDraws(camera, Renderer::visibleRenderers(), draws);
        benchmark::DoNotOptimize(draws.opaque.data());
    }
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CollectMeshRenderers)->Arg(1000);

void BM_SubmitMeshRenderers(benchmark::State& state) {
    GlRenderer* gl = renderer();
    if (!gl) return state.SkipWithError("no OpenGL ES 3.0 here");
    SmallWorld w;
    w.camera();
    addRenderers(static_cast<int>(state.range(0)));
    gl->renderFrame(w.world);
    for (auto _ : state) gl->renderFrame(w.world);
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SubmitMeshRenderers)->Arg(1000)->UseRealTime();

// 100,000 instances in calls of 1,000, as the job-driven samples draw them:
// the engine's side (into the frame's draw list) and the whole frame.
void BM_Instances(benchmark::State& state, bool draw) {
    GlRenderer* gl = renderer();
    if (draw && !gl) return state.SkipWithError("no OpenGL ES 3.0 here");
    SmallWorld w;
    w.camera();
    auto cube = Mesh::primitive(PrimitiveType::Cube);
    auto material = std::make_shared<Material>();
    material->setColor(Color(0.3f, 0.6f, 0.9f));
    std::vector<Matrix4x4> matrices(1000);
    for (std::size_t i = 0; i < matrices.size(); ++i)
        matrices[i] =
            Matrix4x4::trs({static_cast<float>(i % 100) * 0.3f - 15, static_cast<float>(i / 100) - 5, 10},
                           Quaternion::identity(), Vector3(0.1f, 0.1f, 0.1f));
    DrawList& list = w.world.service<DrawList>();
    const std::int64_t instances = 100000;
    for (auto _ : state) {
        state.PauseTiming();
        w.world.step(1.0 / 60);  // a new frame empties the list
        state.ResumeTiming();
        for (int call = 0; call < 100; ++call)
            Graphics::drawMeshInstanced(Ref<Mesh>(cube.get()), 0, Ref<Material>(material.get()), matrices,
                                        1000);
        if (draw) gl->renderFrame(w.world);
        benchmark::DoNotOptimize(list.instancedDraws().data());
    }
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(state.iterations() * instances),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_Instances, submit, false)->UseRealTime();
BENCHMARK_CAPTURE(BM_Instances, submit_and_draw, true)->UseRealTime();

// A canvas of `images` images and `texts` texts; returns the first image.
Image& buildCanvas(std::int64_t images, std::int64_t texts) {
    GameObject& canvas = GameObject::create("Canvas");
    canvas.addComponent<RectTransform>();
    canvas.addComponent<Canvas>();
    Image* first = nullptr;
    for (int i = 0; i < images; ++i) {
        GameObject& o = GameObject::create("Image");
        o.transform().setParent(&canvas.transform(), false);
        auto& rect = o.addComponent<RectTransform>();
        rect.setSizeDelta({40, 40});
        rect.setAnchoredPosition(
            {static_cast<float>(i % 25) * 42.0f - 500, static_cast<float>(i / 25) * 42.0f - 400});
        Image& image = o.addComponent<Image>();
        image.setColor(Color(0.2f, 0.4f, static_cast<float>(i % 5) / 5.0f));
        if (!first) first = &image;
    }
    for (int i = 0; i < texts; ++i) {
        GameObject& o = GameObject::create("Label");
        o.transform().setParent(&canvas.transform(), false);
        auto& rect = o.addComponent<RectTransform>();
        rect.setSizeDelta({300, 40});
        rect.setAnchoredPosition(
            {static_cast<float>(i % 3) * 320.0f - 320, static_cast<float>(i / 3) * 44.0f});
        o.addComponent<Text>().setText("Label " + std::to_string(i) + ": the heart pumps");
    }
    return *first;
}

void perImage(benchmark::State& state) {
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A canvas of images (and texts) that does not change: the walk finds every
// graphic's marks as they were, so the quads and the GPU copy stay and no
// glyph is gathered. "per_item" divides the time by the images alone.
void BM_CanvasImagesUnchanged(benchmark::State& state) {
    SmallWorld w(1080);
    buildCanvas(state.range(0), state.range(1));
    w.world.step(1.0 / 60);
    CanvasQuads quads;
    quads.build(w.world);
    for (auto _ : state) benchmark::DoNotOptimize(quads.build(w.world));
    perImage(state);
}
BENCHMARK(BM_CanvasImagesUnchanged)->Args({500, 0})->Args({500, 50});

// The same canvas with one image's colour changing every frame: every quad
// and glyph is gathered again. Beside the figure above it shows what keeping
// an unchanged canvas saves, measured under the same load.
void BM_CanvasOneImageChanging(benchmark::State& state) {
    SmallWorld w(1080);
    Image& changing = buildCanvas(state.range(0), state.range(1));
    w.world.step(1.0 / 60);
    CanvasQuads quads;
    quads.build(w.world);
    bool red = false;
    for (auto _ : state) {
        red = !red;
        changing.setColor(red ? Color(1, 0, 0) : Color(0, 0, 1));
        benchmark::DoNotOptimize(quads.build(w.world));
    }
    perImage(state);
}
BENCHMARK(BM_CanvasOneImageChanging)->Args({500, 50});

// The helix lesson (1,023 job-computed instances each frame, lines, its
// overlay) drawn offscreen at 1280 x 720: the frame time is the difference
// between a long and a short stay on the page, over the frames between.
double wallSeconds(const std::string& session, runner::RenderMode mode) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "arbook_heavy_lesson.session";
    std::ofstream(file) << session;
    runner::PlayOptions options;
    options.content = ARBOOK_CONTENT_DIR;
    options.session = file;
    options.quiet = true;
    options.render = mode;
    std::ostringstream out, err;
    runner::playContent(options, out, err);
    std::smatch match;
    const std::string summary = out.str();
    if (!std::regex_search(summary, match, std::regex("in ([0-9.]+) s of wall time"))) return -1;
    return std::stod(match[1]);
}

void BM_HeavyLessonFrame1280x720(benchmark::State& state) {
    if (!renderer()) return state.SkipWithError("no OpenGL ES 3.0 here");
    const std::string start =
        "device handheld\nscreen 1280 720\ndt 0.0166667\nwait 1.5\nload Lab additive\nwait 0.6\nfound "
        "Helix\nwait 0.5\n";
    const int shortFrames = 30, longFrames = 150;
    double perFrame = 0;
    for (auto _ : state) {
        const double a = wallSeconds(start + "frames " + std::to_string(shortFrames) + "\n",
                                     runner::RenderMode::Offscreen);
        const double b =
            wallSeconds(start + "frames " + std::to_string(longFrames) + "\n", runner::RenderMode::Offscreen);
        perFrame = (b - a) / (longFrames - shortFrames);
        state.SetIterationTime(perFrame);
    }
    state.counters["frame_ms"] = perFrame * 1000.0;
}
BENCHMARK(BM_HeavyLessonFrame1280x720)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace arbook::bench
