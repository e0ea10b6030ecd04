// Feeds arbitrary bytes to the glTF model loader, as a ".glb" or a ".gltf"
// (the loader tells them apart by the binary header), as a model of the fuzz
// content folder, so the pictures it names ("../images/page.png") are read
// too. It may not crash, a refusal must say why, and a model it makes must
// copy into a scene.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_content.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/model/gltf_model.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/template_copy.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook::engine;
    static LogCapture quiet;  // keeps the engine's lines off the fuzzer's output
    quiet.clear();
    const std::filesystem::path& folder = arbook::fuzz::fuzzContent();
    World world;
    auto& assets = world.service<AssetDatabase>();
    assets.setContentRoot(folder);
    AssetLoadContext context{"models/fuzz.gltf", folder / "models/fuzz.gltf", &assets};
    std::string error;
    auto made = loadGltfModel(context, std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!made && error.empty()) std::abort();
    if (auto* model = dynamic_cast<Template*>(made.get())) instantiate(*model);
    return 0;
}
