// What `arbook check` asks of a lesson's narration: a sound manager offers
// the learner Arabic, English and French, so each of its three clips should
// be set. A missing one still plays (its button plays nothing), so it is a
// warning.
#include <string>

#include "platform/core/reflection.hpp"
#include "platform/scene/content.hpp"
#include "platform/scene/content_checks.hpp"
#include "platform/scene/scene_description.hpp"

namespace arbook {
namespace {

struct Language {
    const char* field;
    const char* name;
};
constexpr Language languages[] = {{"ar", "Arabic"}, {"en", "English"}, {"fr", "French"}};

bool isSet(const engine::ComponentDesc& component, const char* field) {
    for (const engine::FieldDesc& desc : component.fields)
        if (desc.field && desc.field->name == field)
            return desc.value.kind == engine::ValueDesc::Kind::Asset && desc.value.asset;
    return false;
}

void checkNarration(const engine::ContentCheckContext& context,
                    std::vector<engine::ContentProblem>& problems) {
    for (const engine::CheckedScene& checked : context.scenes) {
        if (!checked.description) continue;
        const engine::SceneDescription& scene = *checked.description;
        for (std::size_t c = 0; c < scene.components.size(); ++c) {
            const engine::ComponentDesc& component = scene.components[c];
            if (!component.type || component.type->simpleName() != "SoundManager") continue;
            const std::string place = scene.placeOfComponent(static_cast<int>(c)) + ".fields.";
            for (const Language& language : languages)
                if (!isSet(component, language.field))
                    problems.push_back({scene.file, place + language.field,
                                        std::string("SoundManager has no ") + language.name +
                                            " narration: its button will play nothing",
                                        true});
        }
    }
}

}  // namespace

ARBOOK_REGISTER_CONTENT_CHECK(&checkNarration);

}  // namespace arbook
