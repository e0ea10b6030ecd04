// ".mesh" content files name one of the engine's built-in shapes, so scenes
// can give a mesh field a shape: one line "primitive = Cube" (Sphere,
// Capsule, Cylinder, Cube, Plane, Quad); blank lines and '#' comments are skipped.
#include <string>
#include <string_view>

#include "platform/render/mesh.hpp"
#include "platform/scene/asset_database.hpp"

namespace arbook::engine {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::shared_ptr<Asset> loadMeshFile(const AssetLoadContext& /*context*/, std::string_view bytes,
                                    std::string& error) {
    std::shared_ptr<Mesh> found;
    int lineNumber = 0;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = trim(bytes.substr(0, end));
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || trim(line.substr(0, equals)) != "primitive" || found) {
            error = "line " + std::to_string(lineNumber) + ": expected one \"primitive = NAME\"";
            return nullptr;
        }
        const std::string_view name = trim(line.substr(equals + 1));
        found = builtinMesh(name);
        if (!found) {
            error =
                "line " + std::to_string(lineNumber) + ": unknown primitive \"" + std::string(name) + "\"";
            return nullptr;
        }
    }
    if (!found) error = "no \"primitive = NAME\" line";
    return found;
}

}  // namespace
}  // namespace arbook::engine

ARBOOK_REGISTER_ASSET_LOADER(".mesh", &arbook::engine::loadMeshFile);
