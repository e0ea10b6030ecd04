#pragma once
// A content folder opened to be read, not played: what `check`, `scenes` and
// `tree` work on. Loaders write their diagnostics to the log; while a reading
// host lives they go to `err`, beside the problems the command lists.
#include <filesystem>
#include <ostream>

#include "app/engine_host.hpp"
#include "app/transcript.hpp"
#include "platform/scene/asset_database.hpp"

namespace arbook::runner {

// Writes "arbook: <why>" to `err` and returns false when the folder cannot
// be used at all (see contentFolderProblem).
bool usableContentFolder(const std::filesystem::path& content, std::ostream& err);

class ContentReadingHost {
public:
    ContentReadingHost(const std::filesystem::path& content, std::ostream& err)
        : transcript_(err, err, nullptr, false), assets_(host_.world().service<engine::AssetDatabase>()) {
        assets_.setContentRoot(content);
    }

    engine::AssetDatabase& assets() { return assets_; }

private:
    Transcript transcript_;
    EngineHost host_;
    engine::AssetDatabase& assets_;
};

}  // namespace arbook::runner
