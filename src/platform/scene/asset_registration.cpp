// Registers the asset base, so fields may reference any kind of asset and
// each kind's registration can name it as its base.
#include "platform/core/reflection.hpp"
#include "platform/scene/asset_database.hpp"

ARBOOK_REGISTER(arbook::engine::Asset) {
    using arbook::engine::Asset;
    t.object().property("name", &Asset::name).property("assetPath", &Asset::assetPath);
}
