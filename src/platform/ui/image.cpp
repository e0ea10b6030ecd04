/*
 * Limits the fill fraction, sizes the element to its sprite, and registers the image's enums and
 * properties by name.
 */
#include "platform/ui/image.hpp"

#include <cmath>

#include "platform/core/math/mathf.hpp"
#include "platform/core/reflection.hpp"
#include "platform/render/sprite.hpp"
#include "platform/ui/rect_transform.hpp"

namespace arbook::engine {

// NaN is caught before the clamp because it fails every ordered comparison; 1.4 is stored as 1 and
// -0.2 as 0.
void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : Mathf::clamp01(amount); }

void Image::setNativeSize() {
    Sprite* sprite = sprite_.get();
    RectTransform* rect = rectTransform();
    // setSize corrects sizeDelta by the difference from the current size, so the caller need not
    // allow for what the anchors contribute.
    if (sprite && rect) rect->setSize(sprite->rect().size());
}

}  // namespace arbook::engine

ARBOOK_ENUM(arbook::engine::ImageType, "ImageType",
            {{"Simple", arbook::engine::ImageType::Simple}, {"Filled", arbook::engine::ImageType::Filled}});
ARBOOK_ENUM(arbook::engine::FillMethod, "FillMethod",
            {{"Horizontal", arbook::engine::FillMethod::Horizontal},
             {"Vertical", arbook::engine::FillMethod::Vertical},
             {"Radial360", arbook::engine::FillMethod::Radial360}});

ARBOOK_REGISTER(arbook::engine::Image) {
    using arbook::engine::Image;
    // The property and the SetFillAmount method share one setter, so both routes clamp.
    t.component()
        .base<arbook::engine::Graphic>()
        .property("sprite", &Image::sprite, &Image::setSprite)
        .property("type", &Image::type, &Image::setType)
        .property("fillMethod", &Image::fillMethod, &Image::setFillMethod)
        .property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
        .method("SetFillAmount", &Image::setFillAmount)
        .method("SetNativeSize", &Image::setNativeSize);
}
