#pragma once
// The names of the synthetic_video module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.

namespace arbook::engine {

class DeskCamera;
struct DeskCameraControls;
class DeskCameraSource;
class DeskSurface;
class DeskTourSource;
struct DeskTourStep;
struct DeskView;
class PageFilm;
struct PageFilmFrame;
struct PageFilmOptions;

}  // namespace arbook::engine
