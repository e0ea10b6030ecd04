/*
 * Passes the camera's start on to the current world's ARController, which ignores every start
 * after the first.
 */
#include "platform/ar/ar_camera.hpp"

#include "platform/ar/ar_controller.hpp"
#include "platform/core/reflection.hpp"

namespace arbook::engine {

void ARCamera::start() { ARController::current().start(); }

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::ARCamera) { t.component().base<arbook::engine::Behaviour>(); }
