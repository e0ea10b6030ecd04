/*
 * Snapshots source through Preset::From, applies the snapshot to target, keeps the outcome in
 * copied, and frees the snapshot last, because the preset itself sits on the holder object that
 * Free can destroy.
 */
#include "presets/DemoPresetCopy.hpp"

#include "presets/Preset.hpp"

#include "platform/core/reflection.hpp"

namespace arbook {

void DemoPresetCopy::Copy() {
    engine::Renderer& from = *source;
    Preset& preset = Preset::From(from);
    copied = preset.ApplyTo(target.get());
    preset.Free();
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::DemoPresetCopy) {
    using arbook::DemoPresetCopy;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("source", &DemoPresetCopy::source)
        .field("target", &DemoPresetCopy::target)
        .field("copied", &DemoPresetCopy::copied)
        .method("Copy", &DemoPresetCopy::Copy);
}
