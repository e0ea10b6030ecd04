#include "platform/render/particle_system.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"

namespace arbook::engine {

namespace {
// Float seconds summed frame by frame land a hair either side of a boundary.
constexpr double tolerance = 1e-6;

void collectActive(const GameObject& object, std::vector<ParticleSystem*>& out) {
    for (Transform* child : object.transform().children()) {
        GameObject& go = child->gameObject();
        if (!go.activeSelf()) continue;
        for (ParticleSystem* system : go.getComponents<ParticleSystem>()) out.push_back(system);
        collectActive(go, out);
    }
}
}  // namespace

std::vector<ParticleSystem*> ParticleSystem::reached(bool withChildren) {
    std::vector<ParticleSystem*> systems{this};
    // Descendants count as active when every object between them and this one
    // is, so a call on an inactive root still reaches its effect tree.
    if (withChildren) collectActive(gameObject(), systems);
    return systems;
}

void ParticleSystem::play(bool withChildren) {
    for (ParticleSystem* system : reached(withChildren)) system->playSelf();
}

void ParticleSystem::playSelf() {
    if (emitting_) return;
    emitting_ = true;
    time_ = 0.0;
    pending_ = 0.0;
    startedFrame_ = Time::frameCount();
}

void ParticleSystem::stop(bool withChildren, ParticleSystemStopBehavior stopBehavior) {
    for (ParticleSystem* system : reached(withChildren)) {
        system->emitting_ = false;
        system->pending_ = 0.0;
        if (stopBehavior == ParticleSystemStopBehavior::StopEmittingAndClear) system->ages_.clear();
    }
}

void ParticleSystem::clear(bool withChildren) {
    for (ParticleSystem* system : reached(withChildren)) system->ages_.clear();
}

void ParticleSystem::onEnable() {
    if (playOnAwake) playSelf();
}

void ParticleSystem::update() { step(static_cast<double>(Time::deltaTime())); }

void ParticleSystem::step(double dt) {
    for (double& age : ages_) age += dt;
    const double lifetime = startLifetime;
    auto firstAlive =
        std::find_if(ages_.begin(), ages_.end(), [&](double age) { return age + tolerance < lifetime; });
    ages_.erase(ages_.begin(), firstAlive);

    if (!emitting_ || startedFrame_ == Time::frameCount()) return;
    double emitFor = dt;
    if (looping) {
        time_ = duration > 0.0f ? std::fmod(time_ + dt, static_cast<double>(duration)) : 0.0;
    } else if (time_ + dt + tolerance >= duration) {
        emitFor = std::max(0.0, duration - time_);
        time_ = duration;
        emitting_ = false;
    } else {
        time_ += dt;
    }
    const double rate = std::isfinite(emissionRate) ? std::max(0.0f, emissionRate) : 0.0;
    pending_ += rate * emitFor;
    const double whole = std::floor(pending_ + tolerance);
    pending_ = std::max(0.0, pending_ - whole);
    const auto cap = static_cast<std::size_t>(std::clamp(maxParticles, 0, particleLimit));
    const std::size_t room = cap > ages_.size() ? cap - ages_.size() : 0;
    // Particles beyond the cap are dropped, not owed.
    ages_.insert(ages_.end(), static_cast<std::size_t>(std::min(whole, static_cast<double>(room))), 0.0);
    if (!emitting_) pending_ = 0.0;
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::ParticleSystem, "arbook::engine::ParticleSystem") {
    using arbook::engine::ParticleSystem;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("looping", &ParticleSystem::looping)
        .field("duration", &ParticleSystem::duration)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .atMost(ParticleSystem::particleLimit)
        .property("isPlaying", &ParticleSystem::isPlaying)
        .property("isEmitting", &ParticleSystem::isEmitting)
        .property("particleCount", &ParticleSystem::particleCount)
        .property("time", &ParticleSystem::time)
        .method("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::play))
        .method("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::stop))
        .method("Clear", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::clear))
        .method("IsAlive", &ParticleSystem::isAlive);
}
