#pragma once
// The names of the tracker_cv module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.

namespace arbook::engine {

struct ButtonState;
class CameraCapture;
class CameraTrackerBackend;
class OneEuroFilter;
struct PageArt;
struct PageImage;
struct PagePoint;
struct PagePose;
struct PagePrintFile;
struct PageQuality;
class PageTracker;
struct SeenPage;
struct SyntheticFinger;
struct SyntheticShot;
class VideoFileWriter;

}  // namespace arbook::engine
