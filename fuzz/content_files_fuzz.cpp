// Feeds arbitrary bytes to the readers of the other content files and of the
// stored-settings file: materials, animation clips and controllers, the page
// database, data assets, the stored settings, meshes, video clips and the
// build list. The first byte picks the reader. None may crash, and a refusal
// must say why.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_content.hpp"
#include "platform/anim/animation_clip.hpp"
#include "platform/anim/animator_controller.hpp"
#include "platform/ar/page_database.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/device/stored_settings.hpp"
#include "platform/media/video_clip.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/content.hpp"
#include "platform/scene/scene_file.hpp"

namespace {

// A refusal must say why.
template <class T>
void expectReason(const T& made, const std::string& error) {
    if (!made && error.empty()) std::abort();
}

void writeFile(const std::string& path, std::string_view text) {
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

void readSettings(std::string_view text) {
    static const std::string path = "/tmp/arbook-settings-fuzz-" + std::to_string(::getpid()) + ".json";
    writeFile(path, text);
    arbook::engine::StoredSettings settings(path);
    (void)settings.getInt("DONT_PLAY_INTRO");
    // A damaged file leaves the store empty.
    if (settings.loadedDamagedFile() && settings.size() != 0) std::abort();
}

// The readers that only the asset database reaches get their bytes through a
// file of the fuzz content folder, read the way a scene's field is.
const std::filesystem::path& contentFolder() { return arbook::fuzz::fuzzContent(); }

void readMesh(arbook::engine::AssetDatabase& assets, std::string_view text) {
    using namespace arbook::engine;
    writeFile((contentFolder() / "fuzz.mesh").string(), text);
    std::string error;
    auto mesh = assets.load<Mesh>("fuzz.mesh", error);
    expectReason(mesh, error);
}

void readVideo(arbook::engine::AssetDatabase& assets, std::string_view text) {
    using namespace arbook::engine;
    writeFile((contentFolder() / "fuzz.video").string(), text);
    std::string error;
    auto clip = assets.load<VideoClip>("fuzz.video", error);
    expectReason(clip, error);
    if (!clip) return;
    // An accepted clip holds only values the player can use.
    if (!(clip->duration() >= 0.0) || !std::isfinite(clip->duration()) || clip->width() < 1 ||
        clip->height() < 1 || !(clip->frameRate() > 0.0) || !std::isfinite(clip->frameRate()))
        std::abort();
    (void)clip->frameCount();
}

void readBuildList(arbook::engine::AssetDatabase& assets, std::string_view text) {
    using namespace arbook::engine;
    writeFile((contentFolder() / "build.json").string(), text);
    std::vector<ContentProblem> problems;
    auto list = arbook::engine::readBuildList(assets, problems);
    if (!list && problems.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook::engine;
    if (size == 0) return 0;
    static LogCapture quiet;  // keeps the engine's lines off the fuzzer's output
    quiet.clear();
    World world;
    auto& assets = world.service<AssetDatabase>();
    // The fuzzed file sits among good ones: the pictures, clips and textures
    // it names are read as well.
    assets.setContentRoot(contentFolder());
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    switch (data[0] % 9) {
        case 0:
            expectReason(Material::parse(text, &assets, error), error);
            break;
        case 1:
            expectReason(AnimationClip::parse(text, error), error);
            break;
        case 2:
            expectReason(AnimatorController::parse(text, &assets, error), error);
            break;
        case 3:
            expectReason(PageDatabase::parse(text, assets, error), error);
            break;
        case 4: {
            ContentReader reader(assets);
            if (!reader.parseDataAsset("books/Fuzz.asset", text) && reader.problems().empty()) std::abort();
            break;
        }
        case 5:
            readSettings(text);
            break;
        case 6:
            readMesh(assets, text);
            break;
        case 7:
            readVideo(assets, text);
            break;
        default:
            readBuildList(assets, text);
            break;
    }
    return 0;
}
