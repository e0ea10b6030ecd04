#pragma once
// The names of the ar module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.

namespace arbook::engine {

class ARCamera;
class ARController;
class CameraDevice;
class DefaultTrackableEventHandler;
class ImageTargetBehaviour;
class ObjectTracker;
struct PageButton;
class PageDatabase;
struct PageTarget;
class ScriptedTracker;
class TrackerBackend;
struct TrackerReport;
class VirtualButtonBehaviour;
enum class TrackableStatus;
enum class TrackerReportKind;

}  // namespace arbook::engine
