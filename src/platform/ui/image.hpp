#pragma once
// A sprite drawn in the element's rectangle. A filled image shows only
// fillAmount of it: from the left (Horizontal), from the bottom (Vertical) or
// as a clockwise sweep from the top (Radial360); progress rings and bars
// are made this way.
#include "platform/core/object.hpp"
#include "platform/ui/graphic.hpp"

namespace arbook::engine {

class Sprite;

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
public:
    Image() = default;

    Ref<Sprite> sprite() const { return sprite_; }
    void setSprite(Ref<Sprite> sprite) { sprite_ = std::move(sprite); }
    ImageType type() const { return type_; }
    void setType(ImageType type) { type_ = type; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod method) { fillMethod_ = method; }
    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1]; NaN reads as 0.
    void setFillAmount(float amount);

    // Sizes the rectangle to the sprite's pixels; nothing without a sprite
    // or a RectTransform.
    void setNativeSize();

private:
    Ref<Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1.0f;
};

}  // namespace arbook::engine
