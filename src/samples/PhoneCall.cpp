/*
 * Turns a pointer press into a request to open a tel URI built from the fixed number; without a
 * current application the press does nothing.
 */
#include "samples/PhoneCall.hpp"

#include <string>

#include "platform/core/reflection.hpp"
#include "platform/device/application.hpp"

namespace arbook {

using namespace engine;

void PhoneCall::onPointerDown(PointerEventData& /*eventData*/) {
    Application* application = Application::current();
    if (application) application->openURI("tel://" + std::string(phoneNumber));
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::PhoneCall) { t.component().base<arbook::engine::Behaviour>(); }
