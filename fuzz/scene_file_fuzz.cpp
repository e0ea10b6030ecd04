// Feeds arbitrary bytes to the scene file reader, as a scene among the good
// files of the fuzz content folder (templates, pictures, pages, materials and
// clips it may name), then makes whatever it accepts and plays a few frames.
// None of it may crash, and a refused file must say why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_content.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/scene_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook::engine;
    static LogCapture quiet;  // keeps the engine's lines off the fuzzer's output
    quiet.clear();
    World world;
    auto& assets = world.service<AssetDatabase>();
    assets.setContentRoot(arbook::fuzz::fuzzContent());
    ContentReader reader(assets);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto description = reader.parseScene("scenes/Fuzz.json", text);
    if (!description) {
        if (reader.problems().empty()) std::abort();
        return 0;
    }
    Scene& scene = world.createScene("Fuzz");
    world.beginBatch();
    description->instantiate(scene);
    world.endBatch();
    for (int i = 0; i < 3; ++i) world.step(1.0 / 60);
    return 0;
}
