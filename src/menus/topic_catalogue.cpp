/*
 * Registers the catalogue's three types with the reflection system, so their members can be
 * reached by name.
 */
#include "menus/topic_catalogue.hpp"

#include "platform/core/reflection.hpp"
#include "platform/render/sprite.hpp"

ARBOOK_REGISTER(arbook::SceneField) {
    using arbook::SceneField;
    // These names form the path that the topic check reports, such as
    // fields.Topics[2].Scene.m_SceneName, so renaming one means changing that text too.
    t.record()
        .field("m_SceneAsset", &SceneField::m_SceneAsset, arbook::engine::MemberFlag::PrivateSerialized)
        .field("m_SceneName", &SceneField::m_SceneName, arbook::engine::MemberFlag::PrivateSerialized)
        .property("SceneName", &SceneField::SceneName);
}

ARBOOK_REGISTER(arbook::Topic) {
    using arbook::Topic;
    t.record()
        .field("TopicImage", &Topic::TopicImage)
        .field("TopicName", &Topic::TopicName)
        .field("Scene", &Topic::Scene);
}

ARBOOK_REGISTER(arbook::TopicMenuData) {
    using arbook::TopicMenuData;
    t.dataAsset()
        .base<arbook::engine::DataAsset>()
        .field("TopicTitle", &TopicMenuData::TopicTitle)
        .field("Topics", &TopicMenuData::Topics);
}
