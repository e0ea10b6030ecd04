// Feeds arbitrary bytes to the readers of the other content files and of the
// stored-settings file: materials, animation clips and controllers, the page
// database, data assets. The first byte picks the reader. None may crash, and
// a refusal must say why.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/anim/animation_clip.hpp"
#include "platform/anim/animator_controller.hpp"
#include "platform/ar/page_database.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/device/stored_settings.hpp"
#include "platform/render/material.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/scene_file.hpp"

namespace {

// A refusal must say why.
template <class T>
void expectReason(const T& made, const std::string& error) {
    if (!made && error.empty()) std::abort();
}

void readSettings(std::string_view text) {
    static const std::string path = "/tmp/arbook-settings-fuzz-" + std::to_string(::getpid()) + ".json";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    arbook::engine::StoredSettings settings(path);
    (void)settings.getInt("DONT_PLAY_INTRO");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook::engine;
    if (size == 0) return 0;
    static LogCapture quiet;  // keeps the engine's lines off the fuzzer's output
    quiet.clear();
    World world;
    auto& assets = world.service<AssetDatabase>();
    // An empty folder: every path the input names is refused, never read.
    assets.setContentRoot("/nonexistent-arbook-fuzz-content");
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    switch (data[0] % 6) {
        case 0: expectReason(Material::parse(text, &assets, error), error); break;
        case 1: expectReason(AnimationClip::parse(text, error), error); break;
        case 2: expectReason(AnimatorController::parse(text, &assets, error), error); break;
        case 3: expectReason(PageDatabase::parse(text, assets, error), error); break;
        case 4: {
            ContentReader reader(assets);
            if (!reader.parseDataAsset("books/Fuzz.asset", text) && reader.problems().empty()) std::abort();
            break;
        }
        default: readSettings(text); break;
    }
    return 0;
}
