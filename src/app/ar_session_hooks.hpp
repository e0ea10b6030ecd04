#pragma once
// Plugs the image tracker into the runner: `found`, `lost`, `vpress` and
// `vrelease` feed the world's scripted tracker, whose reports the tracker
// delivers in step 1 of the frame the runner steps next. Names that no image
// target or virtual button of the open scenes has (inactive objects
// included) are refused: "no image target named Page12", "no virtual button
// named Play2".
#include <string_view>

namespace arbook {
namespace engine {
class World;
}

namespace runner {

class EngineHost;

// Installs the tracker hook and makes the world's object tracker. Call it
// right after the host's input hook is added, so tracking reports are
// delivered after the frame's input is taken and before pointer events.
void installArSessionHooks(EngineHost& host);

// Whether `scene` is the lesson of a page: an image target of the open
// scenes (inactive ones included) tracks a page of that name.
bool isPageLesson(engine::World& world, std::string_view scene);

}  // namespace runner
}  // namespace arbook
