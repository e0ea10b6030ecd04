// What `arbook check` asks of the topic menus: a topic that names a scene
// should name one the build list has. A topic whose scene is missing still
// plays (the menu refuses the click and comes back), so it is a warning: a
// book may list a topic before its lesson is written.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "menus/topic_catalogue.hpp"
#include "platform/scene/build_list.hpp"
#include "platform/scene/content.hpp"
#include "platform/scene/content_checks.hpp"
#include "platform/scene/scene_description.hpp"

namespace arbook {
namespace {

using engine::ValueDesc;

// The books in the order the scenes first name them, each once.
using TopicMenus = std::vector<std::shared_ptr<const TopicMenuData>>;

void collectTopicMenus(const ValueDesc& value, TopicMenus& menus) {
    if (value.kind == ValueDesc::Kind::Asset) {
        auto menu = std::dynamic_pointer_cast<const TopicMenuData>(value.asset);
        if (menu && std::find(menus.begin(), menus.end(), menu) == menus.end()) menus.push_back(menu);
        return;
    }
    for (const ValueDesc& item : value.items) collectTopicMenus(item, menus);
}

void checkTopicScenes(const engine::ContentCheckContext& context,
                      std::vector<engine::ContentProblem>& problems) {
    TopicMenus menus;
    for (const engine::CheckedScene& checked : context.scenes) {
        if (!checked.description) continue;
        for (const engine::ComponentDesc& component : checked.description->components) {
            for (const engine::FieldDesc& field : component.fields) collectTopicMenus(field.value, menus);
            for (const engine::EventDesc& event : component.events)
                for (const engine::WireDesc& wire : event.wires)
                    if (wire.argument) collectTopicMenus(*wire.argument, menus);
        }
    }
    for (const auto& menu : menus) {
        for (std::size_t i = 0; i < menu->Topics.size(); ++i) {
            const std::string& scene = menu->Topics[i].Scene.SceneName();
            if (scene.empty() || context.buildList.indexOf(scene)) continue;
            const std::string place = "fields.Topics[" + std::to_string(i) + "].Scene.m_SceneName";
            problems.push_back({menu->assetPath(), place,
                                "topic \"" + menu->Topics[i].TopicName + "\" opens scene \"" + scene +
                                    "\", which is not in the build list: the menu will refuse it",
                                true});
        }
    }
}

}  // namespace

ARBOOK_REGISTER_CONTENT_CHECK(&checkTopicScenes);

}  // namespace arbook
