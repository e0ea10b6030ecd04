/*
 * Builds sprites over textures and turns a picture path into a sprite. spriteFor() loads the path
 * through the asset database, hands back a Sprite as it is, and wraps a Texture2D in a
 * whole-picture sprite that it adds to the database, so later requests find that one. Both
 * constructors end in the same checks, so a built sprite has a texture and a rect inside it. The
 * registration at the end exposes the properties without setters.
 */
#include "platform/render/sprite.hpp"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "platform/core/reflection.hpp"
#include "platform/core/text_form.hpp"

namespace arbook::engine {

namespace {

std::shared_ptr<Texture2D> checkedTexture(std::shared_ptr<Texture2D> texture) {
    if (!texture) throw std::invalid_argument("a sprite needs a texture");
    return texture;
}

// Runs while the arguments of the delegated constructor are evaluated, before that constructor can
// reject a null texture, so it makes the check itself.
Rect wholeRect(const std::shared_ptr<Texture2D>& texture) {
    const Texture2D& checked = *checkedTexture(texture);
    return Rect(0.0f, 0.0f, static_cast<float>(checked.width()), static_cast<float>(checked.height()));
}

}  // namespace

Sprite::Sprite(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
               float pixelsPerUnit)
    : texture_(checkedTexture(std::move(texture))),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit) {
    // Touching the far edges is allowed: in a 64 pixel wide texture, x 32 with width 32 ends at 64
    // and passes. A NaN fails its comparison and is rejected.
    const bool inside = rect.width > 0.0f && rect.height > 0.0f && rect.x >= 0.0f && rect.y >= 0.0f &&
                        rect.xMax() <= static_cast<float>(texture_->width()) &&
                        rect.yMax() <= static_cast<float>(texture_->height());
    if (!inside)
        throw std::invalid_argument("sprite rect (" + textForm(rect.x) + ", " + textForm(rect.y) + ", " +
                                    textForm(rect.width) + ", " + textForm(rect.height) +
                                    ") is not inside its " + textForm(texture_->width()) + " x " +
                                    textForm(texture_->height()) + " texture");
    // The negated comparison also catches NaN, which a plain "<= 0" test would let through.
    if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit))
        throw std::invalid_argument("sprite pixelsPerUnit must be positive");
    setName(texture_->name());
}

// The pointer is copied, not moved: the order in which arguments are evaluated is unspecified, and
// a move could empty it before wholeRect() reads it.
Sprite::Sprite(std::shared_ptr<Texture2D> texture) : Sprite(texture, wholeRect(texture)) {}

std::shared_ptr<Sprite> spriteFor(AssetDatabase& assets, std::string_view path, std::string& error) {
    const std::string key = std::filesystem::path(path).lexically_normal().generic_string();
    const std::string spriteKey = key + "#sprite";
    // Asked first because load() on an uncached "#sprite" key would look for a part inside the
    // picture file and fail.
    if (assets.isCached(spriteKey)) return assets.load<Sprite>(spriteKey, error);
    auto asset = assets.load(key, error);
    if (!asset) return nullptr;
    if (auto sprite = std::dynamic_pointer_cast<Sprite>(asset)) return sprite;
    auto texture = std::dynamic_pointer_cast<Texture2D>(asset);
    if (!texture) {
        error = "\"" + key + "\" is a " + std::string(asset->typeName()) + ", not a picture";
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>(std::move(texture));
    assets.add(spriteKey, sprite);
    return sprite;
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::Sprite) {
    using arbook::engine::Sprite;
    t.object()
        .base<arbook::engine::Asset>()
        .property("texture", &Sprite::textureRef)
        .property("rect", &Sprite::rect)
        .property("pivot", &Sprite::pivot)
        .property("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

// A sprite field given a picture file takes the sprite of the whole picture.
ARBOOK_REGISTER_ASSET_VIEW("arbook::engine::Sprite", &arbook::engine::spriteFor);
