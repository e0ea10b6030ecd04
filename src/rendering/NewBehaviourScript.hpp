#pragma once
// Draws a fan of coloured lines around its object after each camera has
// rendered the scene.
#include <cstdint>
#include <memory>

#include "platform/core/component.hpp"

namespace arbook {

namespace engine {
class Material;
}

class NewBehaviourScript : public engine::Behaviour {
public:
    // Content may ask for at most this many lines; a fan set past it draws none.
    static constexpr int maxLineCount = 100'000;

    int lineCount = 100;
    float radius = 3.0f;
    // One for every fan, made on the first draw and kept for the process.
    static std::shared_ptr<engine::Material> lineMaterial;

    static void CreateLineMaterial();
    void OnRenderObject();

    void onEnable() override;
    void onDisable() override;

private:
    std::uint64_t postRenderId_ = 0;
};

}  // namespace arbook
