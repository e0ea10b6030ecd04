/*
 * Simulates particles as two parallel lists, ages and birth numbers, ordered oldest first. step()
 * ages them, removes the expired ones from the front and appends new ones at the back; particles()
 * works out position, size and colour from age and birth number on demand, so no motion is stored.
 * onEnable() and onDisable() keep the current world's list of active systems, which
 * activeSystems() returns.
 */
#include "platform/render/particle_system.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {

namespace {
// Float seconds summed frame by frame land a hair either side of a boundary.
constexpr double tolerance = 1e-6;

void collectActive(const GameObject& object, std::vector<ParticleSystem*>& out) {
    for (Transform* child : object.transform().children()) {
        GameObject& go = child->gameObject();
        // An inactive child cuts off its whole branch. The object passed in is not tested itself.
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
    // Playing a system that already emits doesn't restart its clock. The test is per system, so
    // its stopped children still start.
    if (emitting_) return;
    emitting_ = true;
    time_ = 0.0;
    pending_ = 0.0;
    // step() emits nothing in the frame recorded here, so the first births come in a later frame.
    startedFrame_ = Time::frameCount();
}

void ParticleSystem::stop(bool withChildren, ParticleSystemStopBehavior stopBehavior) {
    for (ParticleSystem* system : reached(withChildren)) {
        // Without the clear option, living particles stay and step() goes on ageing them until
        // they expire.
        system->emitting_ = false;
        system->pending_ = 0.0;
        if (stopBehavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
            system->ages_.clear();
            system->serials_.clear();
        }
    }
}

void ParticleSystem::clear(bool withChildren) {
    for (ParticleSystem* system : reached(withChildren)) {
        system->ages_.clear();
        system->serials_.clear();
    }
}

namespace {

struct ActiveParticleSystems final : WorldService {
    std::vector<ParticleSystem*> systems;
};

const std::vector<ParticleSystem*> noSystems;

// A well-mixed 32-bit hash of a birth number, as a fraction in [0, 1).
float unitHash(std::uint32_t n, std::uint32_t salt) {
    std::uint32_t x = n * 0x9E3779B1u + salt * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    // The shift leaves 24 bits, which a float holds exactly, so the largest result is 16777215 /
    // 16777216, just below 1.
    return static_cast<float>(x >> 8) / 16777216.0f;
}

}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::activeSystems() {
    World* world = World::tryCurrent();
    return world ? world->service<ActiveParticleSystems>().systems : noSystems;
}

void ParticleSystem::onDisable() {
    World* world = World::tryCurrent();
    if (!world || !listed_) return;
    auto& list = world->service<ActiveParticleSystems>().systems;
    listed_ = false;
    // Leaves the list alone unless this system really sits at its recorded slot in the current
    // world's list.
    if (activeSlot_ >= list.size() || list[activeSlot_] != this) return;
    // The last entry fills the gap, and its slot number must follow it: removing B from A, B, C, D
    // gives A, D, C with D at slot 1. Order is therefore not kept.
    list[activeSlot_] = list.back();
    list[activeSlot_]->activeSlot_ = activeSlot_;
    list.pop_back();
}

void ParticleSystem::particles(std::vector<Particle>& out) const {
    out.clear();
    const Transform& t = transform();
    const Vector3 origin = t.position();
    const Quaternion rotation = t.rotation();
    // The floor keeps the division below from dividing by zero.
    const double lifetime = std::max(1e-3, static_cast<double>(startLifetime));
    constexpr float coneRadians = 25.0f * 3.14159265f / 180.0f;
    for (std::size_t i = 0; i < ages_.size(); ++i) {
        const std::uint32_t serial = serials_[i];
        const float around = unitHash(serial, 1) * 6.2831853f;
        // The square root spreads directions evenly over the cone instead of crowding them at its
        // axis: a hash of 0.25 gives half the angle, 12.5 degrees.
        const float tilt = std::sqrt(unitHash(serial, 2)) * coneRadians;
        const Vector3 local(std::sin(tilt) * std::cos(around), std::cos(tilt),
                            std::sin(tilt) * std::sin(around));
        const auto age = static_cast<float>(ages_[i]);
        const float life = static_cast<float>(ages_[i] / lifetime);
        Particle p;
        // Uses the transform as it is now, so living particles move and turn with their emitter.
        p.position = origin + rotation * (local * (startSpeed * age));
        p.size = startSize * (0.6f + 0.8f * life);
        p.color = startColor;
        // Fades in over the first eighth of life and out over all of it: at life 0.0625 the factor
        // is 0.9375 * 0.5, about 0.47.
        p.color.a *= std::clamp(1.0f - life, 0.0f, 1.0f) * std::clamp(life * 8.0f, 0.0f, 1.0f);
        out.push_back(p);
    }
}

void ParticleSystem::onEnable() {
    if (World* world = World::tryCurrent(); world && !listed_) {
        auto& list = world->service<ActiveParticleSystems>().systems;
        activeSlot_ = list.size();
        list.push_back(this);
        listed_ = true;
    }
    if (playOnAwake) playSelf();
}

void ParticleSystem::update() { step(static_cast<double>(Time::deltaTime())); }

void ParticleSystem::step(double dt) {
    for (double& age : ages_) age += dt;
    const double lifetime = startLifetime;
    auto firstAlive =
        std::find_if(ages_.begin(), ages_.end(), [&](double age) { return age + tolerance < lifetime; });
    // Serials go first, because erasing from ages_ would invalidate firstAlive, which gives the
    // count. Removing a prefix is enough, as all ages grow by the same dt.
    serials_.erase(serials_.begin(), serials_.begin() + (firstAlive - ages_.begin()));
    ages_.erase(ages_.begin(), firstAlive);

    if (!emitting_ || startedFrame_ == Time::frameCount()) return;
    double emitFor = dt;
    if (looping) {
        time_ = duration > 0.0f ? std::fmod(time_ + dt, static_cast<double>(duration)) : 0.0;
    } else if (time_ + dt + tolerance >= duration) {
        // Emits only for what is left of the run: with duration 5, time_ 4.9 and dt 0.25, that is
        // 0.1 seconds.
        emitFor = std::max(0.0, duration - time_);
        time_ = duration;
        emitting_ = false;
    } else {
        time_ += dt;
    }
    const double rate = std::isfinite(emissionRate) ? std::max(0.0f, emissionRate) : 0.0;
    // Carries fractions of a particle between steps: at 30 per second and dt 0.025 each step adds
    // 0.75, so the births run 0, 1, 1, 1.
    pending_ += rate * emitFor;
    const double whole = std::floor(pending_ + tolerance);
    pending_ = std::max(0.0, pending_ - whole);
    const auto cap = static_cast<std::size_t>(std::clamp(maxParticles, 0, particleLimit));
    // Tested before subtracting, since the unsigned difference would wrap if the cap was lowered
    // below the living count.
    const std::size_t room = cap > ages_.size() ? cap - ages_.size() : 0;
    // Particles beyond the cap are dropped, not owed.
    const auto born = static_cast<std::size_t>(std::min(whole, static_cast<double>(room)));
    ages_.insert(ages_.end(), born, 0.0);
    for (std::size_t i = 0; i < born; ++i) serials_.push_back(born_++);
    if (!emitting_) pending_ = 0.0;
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::ParticleSystem) {
    using arbook::engine::ParticleSystem;
    // The casts on Play, Stop and Clear pick the overloads without arguments.
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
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
