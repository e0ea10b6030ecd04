#include "lessons/Thermometer.hpp"

#include "platform/core/math/mathf.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/collider.hpp"

namespace arbook {

using engine::Mathf;
using engine::Time;

void Thermometer::start() {
    // The column keeps its scene height until the first contact.
    offset = engine::Vector3(1.0f, 0.0f, 1.0f);
}

void Thermometer::update() {
    if (temp)
        time += Time::deltaTime() * rate;
    else
        time = restingTime;
}

void Thermometer::OnTriggerStay(engine::Collider& other) {
    // "cold" wins over "hot"; other tags leave the column alone.
    if (other.compareTag("cold")) {
        temp = true;
        yt = mercry->transform().localScale().y;
        startCoroutine(Cold(yt));
    } else if (other.compareTag("hot")) {
        yt = mercry->transform().localScale().y;
        startCoroutine(Hot(yt));
        temp = true;
    }
}

void Thermometer::OnTriggerExit(engine::Collider& /*other*/) {
    // Any overlap ending starts the return, whatever its tag.
    temp = false;
    yt = mercry->transform().localScale().y;
    startCoroutine(ambient(yt));
}

void Thermometer::approach(float from, float target) {
    offset.y = Mathf::lerp(from, target, time);
    mercry->transform().setLocalScale(offset);
}

engine::Routine Thermometer::Cold(float from) {
    approach(from, coldLevel);
    co_await engine::nextFrame();
}

engine::Routine Thermometer::Hot(float from) {
    approach(from, hotLevel);
    co_await engine::nextFrame();
}

engine::Routine Thermometer::ambient(float from) {
    float t = 0.0f;
    while (t <= 1.0f) {
        // A new contact takes over where the return has got to.
        if (temp) break;
        offset.y = Mathf::lerp(from, roomLevel, t);
        mercry->transform().setLocalScale(offset);
        t += Time::deltaTime() * rate;
        co_await engine::endOfFrame();
    }
    co_await engine::nextFrame();
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::Thermometer) {
    using arbook::Thermometer;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("mercry", &Thermometer::mercry)
        .field("offset", &Thermometer::offset)
        .field("time", &Thermometer::time)
        .field("temp", &Thermometer::temp)
        .field("yt", &Thermometer::yt);
}
