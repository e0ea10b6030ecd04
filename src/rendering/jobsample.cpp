/*
 * Runs one velocity step over 500 positions as a scheduled job, waits for it, logs the first
 * position and disposes both arrays.
 */
#include "rendering/jobsample.hpp"

#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/text_form.hpp"
#include "platform/core/world.hpp"
#include "platform/jobs/job_system.hpp"

namespace arbook {

using namespace engine;

void jobsample::VelocityJob::Execute() const {
    for (std::size_t i = 0; i < position.length(); ++i) position[i] = position[i] + velocity[i] * deltaTime;
}

void jobsample::start() {
    NativeArray<Vector3> position(500, Allocator::Persistent);
    NativeArray<Vector3> velocity(500, Allocator::Persistent);
    for (std::size_t i = 0; i < velocity.length(); ++i) velocity[i] = Vector3(0.0f, 10.0f, 0.0f);
    VelocityJob job{velocity, position, World::current().clock().deltaTime};
    // Completing here comes before the read and the disposals below, since the job works on these
    // arrays; at a deltaTime of 0.02 it adds 0.2 to y.
    schedule(job).complete();
    Log::info(textForm(position[0]));
    position.dispose();
    velocity.dispose();
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::jobsample) { t.component().base<arbook::engine::Behaviour>(); }
