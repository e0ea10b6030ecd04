/*
 * Works out a cut-off height each frame from the clock and the object's position, and writes it to
 * the material that awake fetched.
 */
#include "lessons/DissolveObject.hpp"

#include <cmath>

#include "platform/core/reflection.hpp"
#include "platform/core/required.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/material.hpp"
#include "platform/render/renderer.hpp"

namespace arbook {

using namespace engine;

void DissolveObject::awake() { material = &requireComponent<Renderer>(gameObject()).material(); }

void DissolveObject::update() {
    const float t = Time::time();
    // Single precision, in this order, with pi as a float.
    const float swing = static_cast<float>(std::sin(static_cast<double>(t * 3.1415927f * 0.25f)));
    // With y = 3 and objectHeight = 1 the height runs between 2.5 and 3.5.
    const float height = transform().position().y + swing * (objectHeight * 0.5f);
    SetHeight(height);
}

void DissolveObject::SetHeight(float height) {
    material->setFloat("_CutoffHeight", height);
    // Written every frame along with the height, so a changed noiseStrength shows at the next
    // update.
    material->setFloat("_NoiseStrength", noiseStrength);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::DissolveObject) {
    using arbook::DissolveObject;
    using arbook::engine::MemberFlag;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("noiseStrength", &DissolveObject::noiseStrength, arbook::engine::MemberFlag::PrivateSerialized)
        .field("objectHeight", &DissolveObject::objectHeight, arbook::engine::MemberFlag::PrivateSerialized)
        .field("material", &DissolveObject::material,
               MemberFlag::HiddenInEditor | arbook::engine::MemberFlag::Private)
        .method("SetHeight", &DissolveObject::SetHeight, MemberFlag::Reachable);
}
