#pragma once
// The catalogue: each book is a TopicMenuData asset holding its title and its
// ordered topics; each topic names the scene it opens through a SceneField.
// Nothing here changes at run time.
#include <string>
#include <vector>

#include "platform/core/reflection_fwd.hpp"
#include "platform/render/fwd.hpp"
#include "platform/scene/data_asset.hpp"

namespace arbook {

class SceneField {
public:
    // The name the scene loads under; "" means the topic has no scene yet.
    const std::string& SceneName() const { return m_SceneName; }

private:
    ARBOOK_REFLECTION_ACCESS(SceneField);
    // Set while authoring; nothing at run time reads it.
    engine::Ref<engine::Asset> m_SceneAsset;
    std::string m_SceneName;
};

struct Topic {
    engine::Ref<engine::Sprite> TopicImage;
    std::string TopicName;
    SceneField Scene;
};

class TopicMenuData : public engine::DataAsset {
public:
    std::string TopicTitle;
    std::vector<Topic> Topics;
};

}  // namespace arbook
