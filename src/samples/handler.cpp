/*
 * Receives hit records and logs a fixed phrase followed by the IsDead flag, so the line also
 * appears when the flag is false.
 */
#include "samples/handler.hpp"

#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/text_form.hpp"

namespace arbook {

void handler::HandleDeath(HitEventArgs args) {
    engine::Log::info("player die :( " + engine::textForm(args.IsDead));
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::handler) {
    t.component().base<arbook::engine::Behaviour>().method("HandleDeath", &arbook::handler::HandleDeath);
}
