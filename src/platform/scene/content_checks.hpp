#pragma once
// Checks that look across a whole content folder once every scene of the
// build list has been read: what no single file can tell (a page target whose
// lesson scene is missing, say). Modules that know such rules register one;
// `arbook check` runs them all after the files' own checks.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/fwd.hpp"

namespace arbook::engine {

class AssetDatabase;
class SceneDescription;

struct CheckedScene {
    const BuildEntry* entry = nullptr;
    std::shared_ptr<const SceneDescription> description;  // null when the file was refused
};

struct ContentCheckContext {
    AssetDatabase& assets;
    const BuildList& buildList;
    const std::vector<CheckedScene>& scenes;  // in build order
};

using ContentCheck =
    std::function<void(const ContentCheckContext& context, std::vector<ContentProblem>& problems)>;

void registerContentCheck(ContentCheck check);
const std::vector<ContentCheck>& contentChecks();

#define ARBOOK_CONTENT_CHECK_CAT2(a, b) a##b
#define ARBOOK_CONTENT_CHECK_CAT(a, b) ARBOOK_CONTENT_CHECK_CAT2(a, b)
#define ARBOOK_REGISTER_CONTENT_CHECK(check)                                            \
    static const bool ARBOOK_CONTENT_CHECK_CAT(arbookContentCheck_, __COUNTER__) = [] { \
        ::arbook::engine::registerContentCheck(check);                                  \
        return true;                                                                    \
    }()

}  // namespace arbook::engine
