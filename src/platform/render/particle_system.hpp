#pragma once
// Particle systems, simulated headless and deterministically.
//
// A system steps in its own frame update by the scaled frame delta dt: every
// particle ages by dt and those whose age has reached startLifetime (1e-6
// tolerance) are removed; then a playing system's clock advances and it
// emits: emissionRate * dt accumulates and each whole particle in it is
// emitted at age 0, dropped once maxParticles are alive. A non-looping system
// stops emitting once its clock reaches `duration` (the last step emits only
// for the part before it); a looping one wraps its clock.
//
// A system emits nothing in the frame it starts playing (started between
// frames, it emits in the next one), so where the Play call falls in the frame
// never changes the count; its particles still age in that frame. A disabled system, or
// one on an inactive object, does not step: its particles hold still.
//
// playOnAwake plays the system whenever it is enabled while not playing (the
// first enable after awake included), as a re-activated object restarts its
// effects.
//
// Drawn, each particle flies from where the system stands at the system's
// startSpeed, along its own direction within 25 degrees of the system's up
// axis (fixed by its birth number, so every run draws the same), as a
// camera-facing square of startSize in startColor, fading over its life.
//
// withChildren: the call reaches this system and the systems on its active
// descendants (inactive objects and everything below them are left alone).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math/color.hpp"
#include "platform/core/math/vector3.hpp"

namespace arbook::engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

class ParticleSystem : public Behaviour {
public:
    bool playOnAwake = true;
    bool looping = true;
    // Seconds of one cycle.
    float duration = 5.0f;
    // Particles per second.
    float emissionRate = 10.0f;
    // Seconds each particle lives.
    float startLifetime = 2.0f;
    int maxParticles = 1000;
    // Content may ask for at most this many live particles; more are never made.
    static constexpr int particleLimit = 1'000'000;
    // World units per second.
    float startSpeed = 1.0f;
    // World units across.
    float startSize = 0.2f;
    Color startColor = Color::white();

    struct Particle {
        Vector3 position;
        float size = 0.0f;
        Color color;
    };
    // The live particles as they stand now, oldest first (into `out`, cleared).
    void particles(std::vector<Particle>& out) const;
    // The enabled systems on active objects, in enabling order (the last one
    // moved into the place of a disabled one).
    static const std::vector<ParticleSystem*>& activeSystems();

    // Starts emitting from time 0; a system already emitting goes on as it was.
    void play() { play(true); }
    void play(bool withChildren);
    // StopEmitting lets the live particles die out; StopEmittingAndClear
    // removes them at once.
    void stop() { stop(true); }
    void stop(bool withChildren,
              ParticleSystemStopBehavior stopBehavior = ParticleSystemStopBehavior::StopEmitting);
    // Removes the live particles; emission goes on.
    void clear() { clear(true); }
    void clear(bool withChildren);

    // True while emitting.
    bool isPlaying() const { return emitting_; }
    bool isEmitting() const { return emitting_; }
    // Emitting, or particles left.
    bool isAlive() const { return emitting_ || !ages_.empty(); }
    int particleCount() const { return static_cast<int>(ages_.size()); }
    // Seconds into the current cycle; kept where it was when emission stops.
    float time() const { return static_cast<float>(time_); }

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    // This system, then the ones on its active descendants.
    std::vector<ParticleSystem*> reached(bool withChildren);
    void playSelf();
    void step(double dt);

    bool emitting_ = false;
    double time_ = 0.0;
    double pending_ = 0.0;  // particles owed, fractional part kept between frames
    std::int64_t startedFrame_ = -1;
    // Ages in seconds, oldest first: all age alike, so they die in birth order.
    std::vector<double> ages_;
    // Birth numbers, beside the ages.
    std::vector<std::uint32_t> serials_;
    std::uint32_t born_ = 0;
    std::size_t activeSlot_ = 0;
    bool listed_ = false;
};

}  // namespace arbook::engine
