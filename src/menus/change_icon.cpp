/*
 * Registers the icon entry as a plain record, not a component.
 */
#include "menus/change_icon.hpp"

#include "platform/core/reflection.hpp"

ARBOOK_REGISTER(arbook::ChangeIcon) {
    using arbook::ChangeIcon;
    t.record().field("time", &ChangeIcon::time).field("knob", &ChangeIcon::knob);
}
