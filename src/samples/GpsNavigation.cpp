/*
 * Runs a coroutine that starts the device's location service, polls it once a second until it
 * leaves the initializing state or the wait budget runs out, and logs one line with the outcome.
 * It ends without a line when there is no service or the user has it disabled.
 */
#include "samples/GpsNavigation.hpp"

#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/text_form.hpp"
#include "platform/device/location.hpp"

namespace arbook {

using namespace engine;

void GpsNavigation::start() { startCoroutine(Start()); }

Routine GpsNavigation::Start() {
    LocationService* service = LocationService::current();
    if (!service || !service->isEnabledByUser()) co_return;
    service->start();
    // Set on each run, because the countdown lives in the component rather than in the coroutine.
    maxWait = 20;
    while (service->status() == LocationServiceStatus::Initializing && maxWait > 0) {
        co_await seconds(1.0f);
        --maxWait;
    }
    // Checked first: a fix that arrived during the last wait still times out.
    if (maxWait < 1) {
        Log::info("Timed out");
        co_return;
    }
    if (service->status() == LocationServiceStatus::Failed) {
        Log::info("Unable to determine device location");
        co_return;
    }
    const LocationInfo& data = service->lastData();
    Log::info("Location: " + textForm(data.latitude) + " " + textForm(data.longitude) + " " +
              textForm(data.altitude) + " " + textForm(data.horizontalAccuracy) + " " +
              textForm(data.timestamp));
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::GpsNavigation) {
    t.component().base<arbook::engine::Behaviour>().method("Start", &arbook::GpsNavigation::Start);
}
