#include "cameras/GravityCamera.hpp"

#include <algorithm>

#include "platform/core/reflection.hpp"
#include "platform/input/input.hpp"

namespace arbook {

using namespace engine;

void GravityCamera::start() {
    initialPosition = transform().position();
    initialRotation = transform().rotation();
    filter.clear();
}

void GravityCamera::update() {
    restorePose();
    const Input* in = Input::current();
    filter.push_back(in ? in->acceleration() : Vector3::zero());
    while (filter.size() > static_cast<std::size_t>(std::clamp(filterWindowSize, 0, maxFilterWindowSize)))
        filter.pop_front();

    float sumX = 0.0f;
    float sumY = 0.0f;
    for (const Vector3& sample : filter) {
        sumX += sample.x;
        sumY += sample.y;
    }
    // A window of 0 or less keeps no sample. Its average is taken as a zero
    // reading rather than 0 / 0 (which would put NaN into the pose): the camera
    // then holds the pose of a zero reading every frame and no longer follows
    // the device. A window that keeps nothing has nothing to follow; making
    // it one sample instead would hide a content mistake behind motion.
    float n = static_cast<float>(filter.size());
    float avgX = n > 0.0f ? sumX / n : 0.0f;
    float avgY = n > 0.0f ? sumY / n : 0.0f;

    // Upright (y = -1) looks from below, tilted back 60 degrees (y = -0.5)
    // straight on, laid back further (y towards 0) from above.
    float h = Clamp(horizontalRange * -avgX, -horizontalRange, horizontalRange);
    float v = Clamp(verticalRange * ((avgY + 0.5f) * 2.0f), -verticalRange, verticalRange);

    // The centre is read again before each turn: the target may be the camera's
    // own parent or child.
    transform().rotateAround(target->position() + centerOffset, Vector3::up(), h);
    transform().rotateAround(target->position() + centerOffset, Vector3::right(), v);
}

void GravityCamera::onDisable() {
    // Before the first frame there is no recorded pose to go back to.
    if (hasStarted()) restorePose();
}

void GravityCamera::restorePose() {
    transform().setPosition(initialPosition);
    transform().setRotation(initialRotation);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::GravityCamera) {
    using arbook::GravityCamera;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("target", &GravityCamera::target)
        .field("centerOffset", &GravityCamera::centerOffset)
        .field("horizontalRange", &GravityCamera::horizontalRange)
        .field("verticalRange", &GravityCamera::verticalRange)
        .field("filterWindowSize", &GravityCamera::filterWindowSize)
        .atMost(GravityCamera::maxFilterWindowSize)
        .field("initialPosition", &GravityCamera::initialPosition, arbook::engine::MemberFlag::Private)
        .field("initialRotation", &GravityCamera::initialRotation, arbook::engine::MemberFlag::Private)
        .property("filter", &GravityCamera::samples, arbook::engine::MemberFlag::Private);
}
