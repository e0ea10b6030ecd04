/*
 * Registers the DataAsset type and loads ".asset" files by passing their bytes to a ContentReader,
 * whose problems become the loader's single error text.
 */
#include "platform/scene/data_asset.hpp"

#include "platform/core/reflection.hpp"
#include "platform/scene/scene_file.hpp"

ARBOOK_REGISTER(arbook::engine::DataAsset) { t.dataAsset().base<arbook::engine::Asset>(); }

namespace arbook::engine {
namespace {

std::shared_ptr<Asset> loadDataAsset(const AssetLoadContext& context, std::string_view bytes,
                                     std::string& error) {
    if (!context.database) {
        error = "a data asset is read through an asset database";
        return nullptr;
    }
    ContentReader reader(*context.database);
    auto asset = reader.parseDataAsset(context.path, bytes);
    if (!asset) {
        // Two problems read "first; second". Text already in error stays in front, since the
        // separator is left out only while error is empty.
        for (const ContentProblem& p : reader.problems()) error += (error.empty() ? "" : "; ") + p.text();
        return nullptr;
    }
    return asset;
}

}  // namespace

ARBOOK_REGISTER_ASSET_LOADER(".asset", &loadDataAsset);

}  // namespace arbook::engine
