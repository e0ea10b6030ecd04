#pragma once
// Sprites: a rectangle of a texture shown as a 2D picture (UI images, icons).
//
// A ".png" content file loads as a Texture2D. A field that wants a Sprite and
// is given a PNG path gets, through spriteFor(), a sprite of the whole
// texture; it is cached in the asset database under "<path>#sprite", so every
// field naming that picture shares one sprite, and the sprite keeps its
// texture loaded.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/math/rect.hpp"
#include "platform/core/math/vector2.hpp"
#include "platform/core/object.hpp"
#include "platform/render/texture.hpp"
#include "platform/scene/asset_database.hpp"

namespace arbook::engine {

template <class T>
struct TypeDescription;

class Sprite : public Asset {
public:
    // `rect` in pixels of `texture` (bottom-left origin), `pivot` normalised
    // within the rect ((0, 0) bottom-left, (0.5, 0.5) centre). Throws
    // std::invalid_argument for a null texture, a rect that is empty or not
    // inside the texture, or a pixelsPerUnit that is not positive.
    Sprite(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100.0f);
    // The whole texture, pivot in the centre, 100 pixels per unit; named after the texture.
    explicit Sprite(std::shared_ptr<Texture2D> texture);

    Texture2D& texture() const { return *texture_; }
    const std::shared_ptr<Texture2D>& sharedTexture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    const Vector2& pivot() const { return pivot_; }
    // The pivot in pixels from the rect's bottom-left corner.
    Vector2 pivotInPixels() const { return Vector2::scale(pivot_, rect_.size()); }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The size the sprite is drawn at in world units.
    Vector2 sizeInUnits() const { return rect_.size() / pixelsPerUnit_; }

private:
    Ref<Texture2D> textureRef() const { return Ref<Texture2D>(texture_.get()); }
    friend struct TypeDescription<Sprite>;

    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
};

// The sprite for a content path, for fields of type Sprite:
//  - the asset at `path` when it is a Sprite already;
//  - for a texture, the whole-texture sprite cached as "<path>#sprite",
//    made on first request;
//  - nullptr with `error` set when the path does not load or is another kind.
std::shared_ptr<Sprite> spriteFor(AssetDatabase& assets, std::string_view path, std::string& error);

}  // namespace arbook::engine
