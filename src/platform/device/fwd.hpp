#pragma once
// The names of the device module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.

namespace arbook::engine {

class Application;
struct LocationInfo;
class LocationService;
class Screen;
class StoredSettings;
enum class DeviceKind;
enum class LocationServiceStatus;
enum class ScreenOrientation;
enum class ScriptedLocation;
enum class ThreadPriority;

}  // namespace arbook::engine
