/*
 * Builds a texture from the bits of its pixel coordinates and sets it as the main texture of the
 * object's renderer, which must exist when start runs.
 */
#include "rendering/Texturedraw.hpp"

#include <memory>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/required.hpp"
#include "platform/render/material.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/texture.hpp"

namespace arbook {

using namespace engine;

void Texturedraw::start() {
    auto texture = std::make_shared<Texture2D>(128, 128);
    Renderer& renderer = requireComponent<Renderer>(gameObject());
    // The material keeps the texture alive.
    renderer.material().setTexture(Material::mainTextureName, texture);
    const Color red(1.0f, 0.0f, 0.0f, 1.0f);
    const Color green(0.0f, 1.0f, 0.0f, 1.0f);
    // Red where x and y share a set bit: (3, 1) is red, (2, 1) green, and row 0 and column 0 are
    // all green.
    for (int y = 0; y < texture->height(); ++y)
        for (int x = 0; x < texture->width(); ++x) texture->setPixel(x, y, (x & y) != 0 ? red : green);
    texture->apply();
    renderer.material().setTexture(Material::mainTextureName, texture);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::Texturedraw) { t.component().base<arbook::engine::Behaviour>(); }
