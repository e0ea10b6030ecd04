/*
 * Looks up the graphic's rectangle and canvas from its game object on each call and stores
 * neither, so moving the object in the hierarchy leaves no stale pointer in the graphic.
 */
#include "platform/ui/graphic.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"

namespace arbook::engine {

RectTransform* Graphic::rectTransform() const { return RectTransform::of(gameObject()); }

Canvas* Graphic::canvas() const { return Canvas::enclosing(gameObject()); }

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::Graphic) {
    using arbook::engine::Graphic;
    t.component()
        .base<arbook::engine::Behaviour>()
        .property("color", &Graphic::color, &Graphic::setColor)
        .property("raycastTarget", &Graphic::raycastTarget, &Graphic::setRaycastTarget);
}
