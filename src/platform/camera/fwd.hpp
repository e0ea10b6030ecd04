#pragma once
// The names of the camera module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.

namespace arbook::engine {

struct CameraFrame;
struct CameraIntrinsics;
struct CameraSettings;
class FrameSource;
class ScriptedFrameSource;
struct TrackingSettings;

}  // namespace arbook::engine
