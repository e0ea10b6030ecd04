/*
 * Exposes both speeds to reflection as a record that the camera assets embed.
 */
#include "cameras/CommonCamera.hpp"

#include "platform/core/reflection.hpp"

ARBOOK_REGISTER(arbook::CommonCamera) {
    t.record()
        .field("MoveSpeed", &arbook::CommonCamera::MoveSpeed)
        .field("LookSpeed", &arbook::CommonCamera::LookSpeed);
}
