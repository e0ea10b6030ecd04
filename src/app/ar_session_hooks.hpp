#pragma once
// Plugs the image tracker into the runner: `found`, `lost`, `vpress` and
// `vrelease` feed the world's scripted tracker, whose reports the tracker
// delivers in step 1 of the frame the runner steps next. Names that no image
// target or virtual button of the open scenes has (inactive objects
// included) are refused: "no image target named Page12", "no virtual button
// named Play2".
namespace arbook::runner {

class EngineHost;

// Installs the tracker hook and makes the world's object tracker. Call it
// right after the host's input hook is added, so tracking reports are
// delivered after the frame's input is taken and before pointer events.
void installArSessionHooks(EngineHost& host);

}  // namespace arbook::runner
