/*
 * Registers the texture and its window as named properties beside the inherited ones; the window
 * is stored unclamped.
 */
#include "platform/ui/raw_image.hpp"

#include "platform/core/reflection.hpp"
#include "platform/render/texture.hpp"

ARBOOK_REGISTER(arbook::engine::RawImage) {
    using arbook::engine::RawImage;
    t.component()
        .base<arbook::engine::Graphic>()
        .property("texture", &RawImage::texture, &RawImage::setTexture)
        .property("uvRect", &RawImage::uvRect, &RawImage::setUvRect);
}
