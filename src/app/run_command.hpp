#pragma once
// The runner's content commands: play a content folder (with or without a
// session script) and check one. Each returns the process exit code: 0 ok,
// 1 a session expectation failed, 2 a usage or content error.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace arbook::runner {

inline constexpr int exitOk = 0;
inline constexpr int exitFailed = 1;
inline constexpr int exitError = 2;

// Without a session the content plays for this long, unless it quits first.
inline constexpr double freeRunSeconds = 10.0;

// Headless draws nothing (the default: deterministic, fast); offscreen draws
// every frame with the GL renderer and no display; window shows it.
enum class RenderMode { Headless, Offscreen, Window };

struct PlayOptions {
    std::filesystem::path content;
    std::optional<std::filesystem::path> session;
    double dt = 1.0 / 60.0;
    std::optional<std::int64_t> maxFrames;
    std::optional<std::filesystem::path> logFile;
    bool quiet = false;
    // Sound through the sound card, or the mix written to a WAV file made in
    // step with game time; neither: nothing is heard.
    bool audio = false;
    std::optional<std::filesystem::path> audioOut;
    RenderMode render = RenderMode::Headless;
    // A picture of every step of the session (from one `log` line to the
    // next), where it ends.
    std::optional<std::filesystem::path> shots;
    // With --window: the live input written as a session script that replays
    // headless to the same state.
    std::optional<std::filesystem::path> record;
    // Pages found by the camera tracker on this source (a device, a video
    // file or a folder of pictures) instead of the session's found and lost.
    std::optional<std::string> camera;
    std::optional<std::filesystem::path> cameraSettings;
    // A stored-settings file to start from (copied; never written).
    std::optional<std::filesystem::path> settings;
};

int playContent(const PlayOptions& options, std::ostream& out, std::ostream& err);
int checkContentFolder(const std::filesystem::path& content, std::ostream& out, std::ostream& err);

// Why the folder cannot be played ("content folder X has no build.json:
// nothing to play"), or nullopt.
std::optional<std::string> contentFolderProblem(const std::filesystem::path& content);

}  // namespace arbook::runner
