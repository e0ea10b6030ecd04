#pragma once
// A texture drawn in the element's rectangle, through a window of it in
// texture coordinates (uvRect; the whole texture by default). Camera feeds and
// textures drawn at run time show this way.
#include "platform/core/math/rect.hpp"
#include "platform/core/object.hpp"
#include "platform/ui/graphic.hpp"

namespace arbook::engine {

class Texture;

class RawImage final : public Graphic {
public:
    RawImage() = default;

    Ref<Texture> texture() const { return texture_; }
    void setTexture(Ref<Texture> texture) { texture_ = std::move(texture); }
    Rect uvRect() const { return uvRect_; }
    void setUvRect(Rect rect) { uvRect_ = rect; }

private:
    Ref<Texture> texture_;
    Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace arbook::engine
