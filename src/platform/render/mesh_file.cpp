// ".mesh" content files name one of the engine's built-in shapes, so scenes
// can give a mesh field a shape: one line "primitive = Cube" (Sphere,
// Capsule, Cylinder, Cube, Plane, Quad); blank lines and '#' comments are skipped.
#include <string>
#include <string_view>

#include "platform/core/message_text.hpp"
#include "platform/core/text_lines.hpp"
#include "platform/render/mesh.hpp"
#include "platform/scene/asset_database.hpp"

namespace arbook::engine {
namespace {

std::shared_ptr<Asset> loadMeshFile(const AssetLoadContext& /*context*/, std::string_view bytes,
                                    std::string& error) {
    std::shared_ptr<Mesh> found;
    text_lines::ContentLines lines(bytes);
    for (text_lines::Line line; lines.next(line);) {
        const auto assignment = text_lines::assignment(line.text);
        if (!assignment || assignment->key != "primitive" || found) {
            error = text_lines::at(line) + "expected one \"primitive = NAME\"";
            return nullptr;
        }
        found = builtinMesh(assignment->value);
        if (!found) {
            error = text_lines::at(line) + "unknown primitive " + inQuotes(assignment->value);
            return nullptr;
        }
    }
    if (!found) error = "no \"primitive = NAME\" line";
    return found;
}

}  // namespace
}  // namespace arbook::engine

ARBOOK_REGISTER_ASSET_LOADER(".mesh", &arbook::engine::loadMeshFile);
