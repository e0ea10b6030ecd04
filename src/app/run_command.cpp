/*
 * Plays a content folder from start to end, or checks it without playing. A play run first
 * validates its inputs, then sets up output, picture, host and sound, mounts the content, loads
 * the first scene and hands the frames to a script, a window or a fixed free run. Afterwards it
 * quits the host, takes the figures and writes the summary to the output and the log. Setup
 * failures return exitError, while a run that played but did not meet its script's demands shows
 * in the runner's outcome. Local objects refer to one another, so the order in which they are
 * declared matters.
 */
#include "app/run_command.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "app/camera_commands.hpp"
#include "app/content_reading.hpp"
#include "app/engine_host.hpp"
#include "app/run_summary.hpp"
#include "app/screenshots.hpp"
#include "app/session_runner.hpp"
#include "app/session_script.hpp"
#include "app/transcript.hpp"
#include "app/window_play.hpp"
#include "platform/audio_mix/sound_system.hpp"
#include "platform/core/log.hpp"
#include "platform/gl/gl_renderer.hpp"
#include "platform/media/video_playback.hpp"
#include "platform/render/render_backend.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/content.hpp"
#include "platform/scene/scene_manager.hpp"

namespace arbook::runner {
namespace {

namespace fs = std::filesystem;

void printProblems(const std::vector<engine::ContentProblem>& problems, std::ostream& err) {
    for (const auto& problem : problems) err << problem.text() << "\n";
}

std::string noScenes(const fs::path& content) {
    return "content folder " + content.string() + " has no scenes in its build.json: nothing to play";
}

// Compares the files themselves and not the spelling of their paths, so a link or a relative path
// to the same file is recognised. A path that does not exist yet gives an error and counts as
// different.
bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

}  // namespace

// Returns the first reason that the folder cannot be used, or nullopt. The tests go from general
// to particular so that the message fits the case. Only the presence of build.json is tested here,
// not what it holds. The error_code overloads keep file system errors from being thrown.
std::optional<std::string> contentFolderProblem(const fs::path& content) {
    std::error_code ec;
    if (!fs::exists(content, ec)) return "content folder " + content.string() + " does not exist";
    if (!fs::is_directory(content, ec)) return content.string() + " is not a folder";
    if (!fs::exists(content / "build.json", ec))
        return "content folder " + content.string() + " has no build.json: nothing to play";
    return std::nullopt;
}

bool usableContentFolder(const fs::path& content, std::ostream& err) {
    const std::optional<std::string> problem = contentFolderProblem(content);
    if (problem) err << "arbook: " << *problem << "\n";
    return !problem;
}

// Returns exitError when the run could not be set up or its log could not be written whole,
// exitFailed when it ran with a bad outcome, and exitOk otherwise.
int playContent(const PlayOptions& options, std::ostream& out, std::ostream& err) {
    if (!usableContentFolder(options.content, err)) return exitError;

    // The whole script is checked before anything plays.
    std::optional<SessionScript> script;
    if (options.session) {
        ParseResult parsed = loadSessionScript(*options.session);
        if (!parsed.ok()) {
            for (const auto& error : parsed.errors) err << error << "\n";
            return exitError;
        }
        script = std::move(parsed.script);
    }

    std::ofstream logFile;
    if (options.logFile) {
        // Has to come before the open below, which truncates the file and would erase the script.
        if (options.session && sameFile(*options.logFile, *options.session)) {
            err << "arbook: the log file " << options.logFile->string() << " is the session script\n";
            return exitError;
        }
        logFile.open(*options.logFile, std::ios::out | std::ios::trunc);
        if (!logFile) {
            err << "arbook: cannot write the log file " << options.logFile->string() << ": "
                << std::strerror(errno) << "\n";
            return exitError;
        }
    }
    // A null log means that no log file was asked for; the code below tests this pointer.
    std::ostream* log = options.logFile ? &logFile : nullptr;

    Transcript transcript(out, err, log, options.quiet);
    TeeStream failures(err, log);
    // Made before the host and gone after it: the world draws with it to the end.
    std::unique_ptr<WindowPlay> window;
    std::unique_ptr<engine::GlRenderer> offscreen;
    engine::GlRenderer* renderer = nullptr;
    // A recording (of sound, or pictures drawn offscreen) is the same on every
    // run: films show each picture on time, however slow their decoding.
    engine::setVideoPicturesWait(options.audioOut || options.render == RenderMode::Offscreen);
    // Missing GL only brings a warning here: `renderer` stays null and the run goes on headless.
    // Later steps test that pointer and not the render mode.
    if (options.render == RenderMode::Offscreen) {
        std::string why;
        offscreen = engine::makeOffscreenRenderer(why);
        if (!offscreen)
            err << "arbook: warning: no usable GL for --offscreen (" << why << "): running headless\n";
        renderer = offscreen.get();
    } else if (options.render == RenderMode::Window) {
        std::string why;
        window = WindowPlay::open(why);
        // A window that cannot be opened ends the run, unlike a window without usable GL, which
        // still plays without pictures.
        if (!window) {
            failures << "arbook: " << why << "\n";
            return exitError;
        }
        if (!window->renderer())
            err << "arbook: warning: no usable GL in the window (" << window->problem()
                << "): running headless\n";
        renderer = window->renderer();
    }
    if (options.settings) {
        std::error_code ec;
        // A folder or a missing path is refused here, before the host is made from the file.
        if (!fs::is_regular_file(*options.settings, ec)) {
            err << "arbook: no settings file " << options.settings->string() << "\n";
            return exitError;
        }
    }
    EngineHost host = options.settings ? EngineHost(*options.settings) : EngineHost();
    if (window) {
        std::string error;
        if (!window->attach(host, options.record, error)) {
            failures << "arbook: " << error << "\n";
            return exitError;
        }
    }
    std::unique_ptr<engine::SoundSystem> sound;
    // Writing to a file wins when both audio options are set. A file that cannot be started ends
    // the run, because the recording was the point of it, whereas a missing device is only a
    // warning.
    if (options.audioOut || options.audio) {
        engine::SoundOptions soundOptions;
        soundOptions.destination =
            options.audioOut ? engine::SoundDestination::WavFile : engine::SoundDestination::Device;
        if (options.audioOut) soundOptions.wavPath = options.audioOut->string();
        std::string error;
        sound = engine::SoundSystem::start(host.world(), soundOptions, error);
        if (!sound && options.audioOut) {
            failures << "arbook: " << error << "\n";
            return exitError;
        }
        // Without a sound card the book still plays, unheard.
        if (!sound) engine::Log::warning(error + "; playing without sound");
    }
    // Set before content is mounted and scenes load, so the backend is in place from the first
    // frame.
    if (renderer) host.world().service<engine::FrameRendering>().setBackend(renderer);
    std::optional<ShotFolder> shots;
    // Without a renderer there is nothing to photograph: `shots` stays empty and the steps that
    // depend on it are skipped.
    if (options.shots && renderer) shots.emplace(*options.shots);
    SessionOptions sessionOptions{options.dt, options.maxFrames, {}, {}};
    if (renderer) {
        // The callback copies the plain pointer, so the renderer's owner above must outlive the
        // runner. It stays unset in a headless run.
        sessionOptions.screenshot = [renderer](const std::string& file, std::string& error) {
            return writeScreenshot(*renderer, file, error);
        };
    }
    // Each step's picture is taken where it ends (the next `log` line, or the
    // end of the run) and named after it, so it shows what the step did.
    std::optional<std::string> stepShown;
    if (shots) {
        // With log lines "open" and then "turn", the first only stores its name. The second takes
        // the picture named "open", and the one named "turn" is taken after the run. The captured
        // locals are declared before the runner, so they outlive it.
        sessionOptions.onLogLine = [&shots, &stepShown, renderer, &failures, &host](const std::string& text) {
            std::string error;
            // Before the first frame there is nothing to show yet.
            if (stepShown && host.world().service<engine::FrameRendering>().framesRendered() > 0 &&
                !shots->shoot(*renderer, *stepShown, error))
                failures << "arbook: --shots: " << error << "\n";
            stepShown = text;
        };
    }
    SessionRunner runner(host, std::move(sessionOptions), failures);

    // Any problem reported by the mount ends the run before a scene is requested.
    const std::vector<engine::ContentProblem> problems = engine::mountContent(host.world(), options.content);
    if (!problems.empty()) {
        printProblems(problems, failures);
        return exitError;
    }
    // Placed after the mount, when the asset database has its content, and before the first scene
    // is loaded.
    if (options.camera) {
        // A person at the window sees the camera while the pages are learnt;
        // a scripted, recorded or headless run finds them at the same frame
        // every time.
        const bool person = options.render == RenderMode::Window && !options.session && !options.record;
        installCameraTracker(host.world(), host.world().service<engine::AssetDatabase>(), *options.camera,
                             options.cameraSettings,
                             person ? engine::ScenePagesTracker::Learning::FramesGoOn
                                    : engine::ScenePagesTracker::Learning::FramesWait,
                             failures);
    }
    engine::SceneManager& scenes = host.world().service<engine::SceneManager>();
    // Tested before index 0 is requested below, which needs at least one entry.
    if (scenes.buildList().size() == 0) {
        failures << "arbook: " << noScenes(options.content) << "\n";
        return exitError;
    }
    // Wall time counts from the boot scene's request to the app's quit.
    const auto started = std::chrono::steady_clock::now();
    // The first scene of the build list is the boot scene; it hands over to
    // the book itself.
    if (!scenes.loadSceneAsync(0, engine::LoadSceneMode::Single)) {
        failures << "arbook: cannot load the boot scene " << scenes.buildList().at(0)->name << ": "
                 << transcript.lastError() << "\n";
        return exitError;
    }

    // A script takes precedence, also when a window is open. Without one, the window plays freely,
    // and a run with neither gets a limited number of frames.
    if (script) {
        runner.run(*script);
    } else if (window) {
        window->playFree(host, options.maxFrames);
    } else {
        // Rounds up to whole frames, so 300.4 becomes 301. The small subtraction absorbs
        // floating-point noise: a quotient of 300.0000000001 would otherwise give 301 frames
        // instead of 300.
        const double frames = std::ceil(freeRunSeconds / options.dt - 1e-9);
        runner.runFree(options.maxFrames ? *options.maxFrames : static_cast<std::int64_t>(frames));
    }
    if (shots) {
        std::string error;
        // The last step has no later log line to trigger its picture, so it is taken here. A run
        // that logged nothing gets a single picture named "end".
        if (!shots->shoot(*renderer, stepShown.value_or("end"), error))
            failures << "arbook: --shots: " << error << "\n";
    }
    if (window) window->finish(host);
    // The run ends the way the app does on a device.
    host.quit();
    // Taken after the quit, so that errors raised while quitting are counted too.
    const RunFigures figures{
        host.framesRun(), host.gameSeconds(),
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
        host.engineErrors()};

    if (sound) {
        std::string error;
        if (!sound->finish(error)) failures << "arbook: " << error << "\n";
    }
    writeSummary(out, host.record(), figures, runner.outcome());
    if (shots) out << "pictures: " << shots->taken() << " in " << shots->folder().string() << "\n";
    if (log) {
        // Cleared so that an old error number from earlier work is not blamed for a failure of the
        // writes that follow.
        errno = 0;
        writeSummary(*log, host.record(), figures, runner.outcome());
        log->flush();
        // A log that lost lines (a full disk) must not pass for a whole one.
        if (!*log) {
            // The transcript's own error comes first, as it belongs to the line that was lost.
            // Next comes the number left by the summary or the flush, and EIO stands in when
            // neither is known.
            const int error =
                transcript.fileError() != 0 ? transcript.fileError() : (errno != 0 ? errno : EIO);
            err << "arbook: cannot write the log file " << options.logFile->string() << ": "
                << std::strerror(error) << "\n";
            return exitError;
        }
    }
    return runner.outcome().ok() ? exitOk : exitFailed;
}

// Reads the folder through a reading host and plays nothing. Warnings alone still give exitOk; an
// error or an unreadable build list gives exitError.
int checkContentFolder(const fs::path& content, std::ostream& out, std::ostream& err) {
    if (!usableContentFolder(content, err)) return exitError;
    ContentReadingHost reading(content, err);
    engine::AssetDatabase& assets = reading.assets();

    const engine::ContentReport report = engine::checkContentFolder(assets);
    const std::vector<engine::ContentProblem>& problems = report.problems;
    const std::optional<engine::BuildList>& buildList = report.buildList;
    // An empty list gets its own message, after the problems that may explain it.
    if (buildList && buildList->size() == 0) {
        printProblems(problems, err);
        err << "arbook: " << noScenes(content) << "\n";
        return exitError;
    }
    printProblems(problems, err);
    auto warnings = std::count_if(problems.begin(), problems.end(), [](const auto& p) { return p.warning; });
    // Fewer warnings than problems means that at least one is an error: 3 problems with 2 warnings
    // fail, 2 with 2 pass.
    if (warnings < static_cast<std::ptrdiff_t>(problems.size()) || !buildList) return exitError;
    // Whether the pages are rich enough for the camera to find; their
    // scores follow the verdict.
    std::ostringstream quality;
    // The scores are collected in a buffer because the verdict, printed first, needs the warning
    // count that this call adds to.
    warnings += reportPageQuality(content, assets, quality, err);
    out << "content OK: " << buildList->size() << (buildList->size() == 1 ? " scene" : " scenes");
    if (warnings > 0) out << ", " << warnings << (warnings == 1 ? " warning" : " warnings");
    out << "\n" << quality.str();
    return exitOk;
}

}  // namespace arbook::runner
