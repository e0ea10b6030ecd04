/*
 * Turns JSON settings text into a CameraSettings and fits its pinhole intrinsics to the frame size
 * asked for. Parsing goes section by section: key names are checked first, then values are
 * range-checked and written over defaults already in place. The first failure stops the parse,
 * leaves its message in `error` and yields nullopt, so partly filled settings never get out.
 * Later, intrinsicsFor either scales the parsed intrinsics or derives them from the default angle.
 */
#include "platform/camera/camera_settings.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/json_messages.hpp"

namespace arbook::engine {

namespace {

constexpr double pi = 3.14159265358979323846;

using Json = nlohmann::json;
using json_messages::foundNumber;

// Refuses an object at its first key outside `keys`, so that a misspelt key is reported instead of
// silently leaving a default in force.
bool knownKeys(const Json& object, std::string_view place, std::initializer_list<std::string_view> keys,
               std::string& error) {
    for (const auto& item : object.items()) {
        bool known = false;
        for (auto key : keys) known = known || item.key() == key;
        if (!known) {
            error = std::string(place) + ": unknown key " + inQuotes(item.key());
            return false;
        }
    }
    return true;
}

// Reads object[key] into `value` when present: a finite number in [low, high].
bool readNumber(const Json& object, const char* key, std::string_view place, double low, double high,
                double& value, std::string& error) {
    auto it = object.find(key);
    // An absent key counts as success and leaves `value` as the caller set it; this is how
    // defaults survive.
    if (it == object.end()) return true;
    // The type test must come first: get<double>() throws on a string, an object or another
    // non-number.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < low ||
        it->get<double>() > high) {
        error = std::string(place) + "." + key + ": expected a number from " + Json(low).dump() + " to " +
                Json(high).dump() + ", found " + foundNumber(*it);
        return false;
    }
    value = it->get<double>();
    return true;
}

// The whole-number twin of readNumber, with the same rule for an absent key. A number written as
// 2.0 is refused, since the parser stores it as floating point.
bool readCount(const Json& object, const char* key, std::string_view place, int low, int high, int& value,
               std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    // Compared as 64 bits before the narrowing to int below; otherwise 4294967297 could wrap to 1
    // and pass.
    if (!it->is_number_integer() || it->get<std::int64_t>() < low || it->get<std::int64_t>() > high) {
        error = std::string(place) + "." + key + ": expected a whole number from " + std::to_string(low) +
                " to " + std::to_string(high) + ", found " + foundNumber(*it);
        return false;
    }
    value = it->get<int>();
    return true;
}

}  // namespace

CameraIntrinsics CameraIntrinsics::fromFieldOfView(int width, int height, double horizontalFovDegrees) {
    CameraIntrinsics k;
    k.width = width;
    k.height = height;
    // Half the width over the tangent of half the angle: 640 pixels at 60 degrees give 320 /
    // tan(30°), about 554.3. The height plays no part in the focal length, only in cy.
    k.fx = k.fy = 0.5 * width / std::tan(0.5 * horizontalFovDegrees * pi / 180.0);
    k.cx = 0.5 * width;
    k.cy = 0.5 * height;
    return k;
}

CameraIntrinsics CameraIntrinsics::scaledTo(int newWidth, int newHeight) const {
    // Without a valid size of its own there is nothing to scale from, and the ratios below would
    // divide by zero.
    if (width <= 0 || height <= 0) return fromFieldOfView(newWidth, newHeight);
    CameraIntrinsics k = *this;
    // Each axis has its own ratio, so a change of aspect is treated as a stretch, not a crop: from
    // 640x480 to 1280x720, sx is 2 and sy 1.5, taking cx from 320 to 640 and cy from 240 to 360.
    // The cast prevents an integer division.
    const double sx = static_cast<double>(newWidth) / width;
    const double sy = static_cast<double>(newHeight) / height;
    k.fx *= sx;
    k.cx *= sx;
    k.fy *= sy;
    k.cy *= sy;
    k.width = newWidth;
    k.height = newHeight;
    return k;
}

CameraIntrinsics CameraSettings::intrinsicsFor(int width, int height) const {
    if (intrinsics) return intrinsics->scaledTo(width, height);
    return CameraIntrinsics::fromFieldOfView(width, height);
}

std::optional<CameraSettings> parseCameraSettings(std::string_view text, std::string& error) {
    // The false turns exceptions off: malformed text comes back as a discarded value, tested next.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "expected a JSON object with \"intrinsics\" and \"tracking\"";
        return std::nullopt;
    }
    if (!knownKeys(root, "settings", {"intrinsics", "tracking"}, error)) return std::nullopt;
    CameraSettings settings;
    if (auto it = root.find("intrinsics"); it != root.end()) {
        if (!it->is_object()) {
            error = "intrinsics: expected an object";
            return std::nullopt;
        }
        if (!knownKeys(*it, "intrinsics", {"width", "height", "fx", "fy", "cx", "cy", "horizontalFov"},
                       error))
            return std::nullopt;
        CameraIntrinsics k;
        if (!readCount(*it, "width", "intrinsics", 1, 65536, k.width, error) ||
            !readCount(*it, "height", "intrinsics", 1, 65536, k.height, error))
            return std::nullopt;
        // readCount lets a missing key pass, so presence needs its own test. The other values are
        // in pixels and can't be scaled without this size.
        if (!it->contains("width") || !it->contains("height")) {
            error = "intrinsics: needs the \"width\" and \"height\" of the frames they were measured on";
            return std::nullopt;
        }
        double fov = 60.0;
        // Staying below 180 degrees keeps half the angle under 90, where the tangent is finite and
        // positive.
        if (!readNumber(*it, "horizontalFov", "intrinsics", 1.0, 179.0, fov, error)) return std::nullopt;
        // The field of view fills all four values first, and explicit keys then replace them one
        // by one. With width 640, horizontalFov 90 and only cx given, fx and fy are both 320 and
        // cy is half the height.
        CameraIntrinsics base = CameraIntrinsics::fromFieldOfView(k.width, k.height, fov);
        k.fx = base.fx;
        k.fy = base.fy;
        k.cx = base.cx;
        k.cy = base.cy;
        // Focal lengths must be positive, but the principal point may be negative or lie outside
        // the frame.
        if (!readNumber(*it, "fx", "intrinsics", 1e-3, 1e7, k.fx, error) ||
            !readNumber(*it, "fy", "intrinsics", 1e-3, 1e7, k.fy, error) ||
            !readNumber(*it, "cx", "intrinsics", -1e7, 1e7, k.cx, error) ||
            !readNumber(*it, "cy", "intrinsics", -1e7, 1e7, k.cy, error))
            return std::nullopt;
        settings.intrinsics = k;
    }
    if (auto it = root.find("tracking"); it != root.end()) {
        if (!it->is_object()) {
            error = "tracking: expected an object";
            return std::nullopt;
        }
        if (!knownKeys(*it, "tracking",
                       {"foundFrames", "lostFrames", "buttonSensitivity", "buttonFrames", "smoothing"},
                       error))
            return std::nullopt;
        // A reference, so the reads write straight into `settings` and absent keys keep the
        // struct's initial values.
        TrackingSettings& t = settings.tracking;
        if (!readCount(*it, "foundFrames", "tracking", 1, 100, t.foundFrames, error) ||
            !readCount(*it, "lostFrames", "tracking", 1, 100, t.lostFrames, error) ||
            !readCount(*it, "buttonFrames", "tracking", 1, 100, t.buttonFrames, error) ||
            !readNumber(*it, "buttonSensitivity", "tracking", 0.05, 1.0, t.buttonSensitivity, error) ||
            !readNumber(*it, "smoothing", "tracking", 0.0, 100.0, t.smoothing, error))
            return std::nullopt;
    }
    return settings;
}

}  // namespace arbook::engine
