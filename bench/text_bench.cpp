// Text layout at the size of a lesson paragraph: 200 characters shaped, laid
// out and turned into quads the first time (a new string), and an unchanged
// text asked for again (what every frame costs), in Arabic and in English.
// Then the glyph atlas the demo's texts fill in their three languages at the
// sizes the scenes use, reported as bytes and glyphs.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/text/font_set.hpp"
#include "platform/text/string_table.hpp"
#include "platform/text/text_cache.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace {

using namespace arbook::engine;

// 200 characters each.
const std::string kArabic =
    "يضخّ القلب الدم إلى جميع أنحاء الجسم عبر الشرايين، ثم يعود الدم إليه عبر الأوردة. ينبض القلب نحو سبعين "
    "مرة في "
    "الدقيقة، ويحمل الدم الأكسجين والغذاء إلى كل خلية، ويأخذ منها الفضلات ليتخلص منها الجسم بسرعة.";
const std::string kEnglish =
    "The heart pumps blood through the arteries to every part of the body, and the veins bring it back "
    "again. It beats "
    "about seventy times a minute, carrying oxygen and food to every cell in the body.";

struct Scene {
    World world;
    Text* text = nullptr;
    Scene() {
        auto& canvas = GameObject::create("Canvas");
        canvas.addComponent<Canvas>();
        auto& object = GameObject::create("Paragraph");
        object.transform().setParent(&canvas.transform(), false);
        object.addComponent<RectTransform>().setSizeDelta({600, 400});
        text = &object.addComponent<Text>();
        text->setFontSize(24);
    }
};

const std::string& paragraph(const benchmark::State& state) { return state.range(0) ? kEnglish : kArabic; }

void BM_LayoutParagraphFirstTime(benchmark::State& state) {
    Scene scene;
    TextCache cache;
    // The atlas already holds the glyphs: this is the cost of a new string.
    scene.text->setText(paragraph(state));
    cache.drawing(*scene.text);
    bool flip = false;
    for (auto _ : state) {
        // A string change each time; the trailing space keeps the glyphs alike.
        scene.text->setText(paragraph(state) + (flip ? " " : ""));
        flip = !flip;
        benchmark::DoNotOptimize(cache.drawing(*scene.text).quads.data());
    }
    state.SetLabel(state.range(0) ? "English" : "Arabic");
}
BENCHMARK(BM_LayoutParagraphFirstTime)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LayoutParagraphUnchanged(benchmark::State& state) {
    Scene scene;
    TextCache cache;
    scene.text->setText(paragraph(state));
    cache.drawing(*scene.text);
    for (auto _ : state) benchmark::DoNotOptimize(cache.drawing(*scene.text).quads.data());
    state.SetLabel(state.range(0) ? "English" : "Arabic");
}
BENCHMARK(BM_LayoutParagraphUnchanged)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

void BM_AtlasForTheDemoTexts(benchmark::State& state) {
    std::ifstream in(std::string(ARBOOK_CONTENT_DIR) + "/" + StringTable::contentPath, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    StringTable table;
    std::string error;
    if (!table.parse(bytes.str(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::size_t memory = 0, glyphs = 0;
    for (auto _ : state) {
        Scene scene;
        TextCache cache;
        // The sizes the demo's texts use: labels, menu headings, lesson headings (bold).
        for (int size : {28, 40, 52}) {
            scene.text->setFontSize(size);
            scene.text->setFontStyle(size == 52 ? FontStyle::Bold : FontStyle::Normal);
            for (const auto& [id, entry] : table.entries()) {
                for (const auto& [language, words] : entry) {
                    scene.text->setText(words);
                    cache.drawing(*scene.text);
                }
            }
        }
        memory = cache.atlas().memoryBytes();
        glyphs = cache.atlas().glyphCount();
    }
    state.counters["atlas_bytes"] = static_cast<double>(memory);
    state.counters["glyphs"] = static_cast<double>(glyphs);
}
BENCHMARK(BM_AtlasForTheDemoTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
