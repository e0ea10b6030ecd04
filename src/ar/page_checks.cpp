// What `arbook check` asks of the page targets of a content folder: every
// target's page opens a lesson scene of the same name that holds a root
// object of that name too (the object the loss of the page takes away).
#include <set>
#include <string>

#include "platform/core/reflection.hpp"
#include "platform/scene/build_list.hpp"
#include "platform/scene/content.hpp"
#include "platform/scene/content_checks.hpp"
#include "platform/scene/scene_description.hpp"

namespace arbook {
namespace {

using namespace engine;

bool hasRoot(const SceneDescription& scene, const std::string& name) {
    for (const ObjectDesc& object : scene.objects)
        if (object.parent < 0 && object.name == name) return true;
    return false;
}

void checkPageTargets(const ContentCheckContext& context, std::vector<ContentProblem>& problems) {
    std::set<std::string> reported;
    for (const CheckedScene& checked : context.scenes) {
        if (!checked.description) continue;
        const SceneDescription& scene = *checked.description;
        for (std::size_t c = 0; c < scene.components.size(); ++c) {
            const ComponentDesc& component = scene.components[c];
            if (!component.type || component.type->simpleName() != "ImageTargetBehaviour") continue;
            for (const FieldDesc& field : component.fields) {
                if (!field.field || field.field->name != "TrackableName") continue;
                if (field.value.kind != ValueDesc::Kind::Plain ||
                    field.value.plain.kind() != ValueKind::String)
                    continue;
                const std::string& page = field.value.plain.asString();
                const std::string place =
                    scene.placeOfComponent(static_cast<int>(c)) + ".fields.TrackableName";
                if (!reported.insert(page).second) continue;
                const auto index = context.buildList.indexOf(page);
                if (!index) {
                    problems.push_back(
                        {scene.file, place,
                         "page \"" + page + "\" has no lesson scene of that name in the build list"});
                    continue;
                }
                // A file listed twice was read once, under its first entry.
                const std::string& file = context.buildList.at(*index)->path;
                for (const CheckedScene& lesson : context.scenes)
                    if (lesson.entry->path == file && lesson.description &&
                        !hasRoot(*lesson.description, page))
                        problems.push_back({lesson.description->file, "objects",
                                            "the lesson of page \"" + page +
                                                "\" needs a root object named \"" + page +
                                                "\" for the page's loss to take away"});
            }
        }
    }
}

}  // namespace

ARBOOK_REGISTER_CONTENT_CHECK(&checkPageTargets);

}  // namespace arbook
