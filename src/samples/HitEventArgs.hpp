#pragma once
// What a hit carries to the listeners of the typed event.
namespace arbook {

struct HitEventArgs {
    float damage = 0.0f;
    bool IsDead = false;

    HitEventArgs() = default;
    HitEventArgs(float damage, bool isDead) : damage(damage), IsDead(isDead) {}
};

}  // namespace arbook
