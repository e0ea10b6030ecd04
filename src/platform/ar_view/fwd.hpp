#pragma once
// The names of the ar_view module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.

namespace arbook::engine {

class ArCameraView;
class PageLearning;
class ScenePagesTracker;

}  // namespace arbook::engine
