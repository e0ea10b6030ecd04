#pragma once
// The lab page's preset demo: a button snapshots one renderer's settings and
// applies them to another, then releases the snapshot.
#include "platform/core/component.hpp"
#include "platform/render/renderer.hpp"

namespace arbook {

class DemoPresetCopy : public engine::Behaviour {
public:
    engine::Ref<engine::Renderer> source;
    engine::Ref<engine::Renderer> target;
    // Whether the last copy was applied.
    bool copied = false;

    void Copy();
};

}  // namespace arbook
