#pragma once
// The names of the window module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.

namespace arbook::engine {

class FrameWindow;
class SdlWindow;
struct WindowEvent;

}  // namespace arbook::engine
