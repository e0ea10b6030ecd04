#pragma once
// Authoring views of a content folder: its build list, and one scene's
// object tree with the components of each object, both read and checked
// without running anything.
#include <filesystem>
#include <ostream>
#include <string>

namespace arbook::runner {

// `arbook scenes [CONTENT]`: index, name, file, load and unload frames.
int listScenes(const std::filesystem::path& content, std::ostream& out, std::ostream& err);

// `arbook tree [CONTENT] SCENE`: the scene (by name or build index) as an
// indented tree: name, tag when not "Untagged", "(inactive)", components.
int printSceneTree(const std::filesystem::path& content, const std::string& scene, std::ostream& out,
                   std::ostream& err);

}  // namespace arbook::runner
