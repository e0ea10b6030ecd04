// Feeds arbitrary bytes to the scene file reader, then makes whatever it
// accepts. Neither may crash, and a refused file must say why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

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
    // An empty folder: every path the input names is refused, never read.
    assets.setContentRoot("/nonexistent-arbook-fuzz-content");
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
    world.step(1.0 / 60);
    return 0;
}
