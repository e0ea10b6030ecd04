#pragma once
// What `arbook check` says about a content folder, one text a problem, in the
// order the check finds them.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/content.hpp"

namespace arbook::scene_test {

inline std::vector<std::string> contentProblems(const std::filesystem::path& root) {
    engine::World world;
    auto& assets = world.service<engine::AssetDatabase>();
    assets.setContentRoot(root);
    std::vector<std::string> texts;
    for (const engine::ContentProblem& p : engine::checkContentFolder(assets).problems)
        texts.push_back(p.text());
    return texts;
}

}  // namespace arbook::scene_test
