// The demo content, read with every type of the app registered.
#include <gtest/gtest.h>

#include "platform/core/world.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/content.hpp"

namespace arbook {
namespace {

TEST(ContentCheckTest, TheDemoContentHasNoProblemBesidesWarnings) {
    engine::World world;
    auto& assets = world.service<engine::AssetDatabase>();
    assets.setContentRoot(ARBOOK_CONTENT_DIR);
    for (const engine::ContentProblem& p : engine::checkContentFolder(assets).problems)
        EXPECT_TRUE(p.warning) << p.text();
}

}  // namespace
}  // namespace arbook
