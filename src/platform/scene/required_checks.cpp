// What `arbook check` asks of every scene: a reference that a behaviour marks
// required is set on each component of that type that the file places. Left
// unset, the behaviour's first use of it ends that call with a missing
// reference while the learner waits; the check names the place beforehand.
#include <string>
#include <vector>

#include "platform/core/reflection.hpp"
#include "platform/scene/content.hpp"
#include "platform/scene/content_checks.hpp"
#include "platform/scene/scene_description.hpp"

namespace arbook::engine {
namespace {

bool setsField(const ComponentDesc& component, const FieldInfo& field) {
    for (const FieldDesc& set : component.fields)
        if (set.field == &field) return set.value.kind != ValueDesc::Kind::Plain || !set.value.plain.isNull();
    return false;
}

void checkRequiredReferences(const ContentCheckContext& context, std::vector<ContentProblem>& problems) {
    for (const CheckedScene& checked : context.scenes) {
        const SceneDescription* scene = checked.description.get();
        if (!scene) continue;
        for (std::size_t c = 0; c < scene->components.size(); ++c) {
            const ComponentDesc& component = scene->components[c];
            // A template's components are its own file's business.
            if (!component.type || component.slot < 0) continue;
            for (const FieldInfo* field : component.type->fields())
                if (field->required && !setsField(component, *field))
                    problems.push_back({scene->file, scene->placeOfComponent(static_cast<int>(c)) + ".fields",
                                        component.type->simpleName() + "." + field->name +
                                            " is required and not set (" + field->typeName + ")"});
        }
    }
}

}  // namespace

ARBOOK_REGISTER_CONTENT_CHECK(checkRequiredReferences);

}  // namespace arbook::engine
