#pragma once
// Plugs the UI into the runner: `click PATH` finds where an element sits on
// screen, and the pointer commands reach the UI's event system through Input.
namespace arbook::runner {

class EngineHost;

// Installs the screen-centre hook and makes the world's event system. Call it
// after the host's input hook is added: the event system's own input-step
// hook then runs after it and reads that frame's input.
void installUiSessionHooks(EngineHost& host);

}  // namespace arbook::runner
