/*
 * Films one page of a content folder as a scripted take and writes it as a video file or as
 * numbered pictures. The page is chosen by name from all the content's databases, its colour
 * picture is found by the same index, and PageFilm supplies a shot per frame for rendering. Output
 * is checked and opened before any frame is rendered, and the first frame that cannot be written
 * ends the command.
 */
#include "app/camera_video_command.hpp"

#include <cstdio>

#include "app/camera_commands.hpp"
#include "app/content_reading.hpp"
#include "app/run_command.hpp"
#include "platform/core/message_text.hpp"
#include "platform/synthetic_video/page_film.hpp"
#include "platform/tracker_cv/video_file_writer.hpp"

namespace arbook::runner {

namespace fs = std::filesystem;

int writeCameraVideo(const CameraVideoOptions& options, std::ostream& out, std::ostream& err) {
    if (!usableContentFolder(options.content, err)) return exitError;
    std::string error;
    // The extension decides the form: `takes/page` becomes a folder of PNGs, `page.avi` goes to
    // the video writer. A file type it cannot write is turned down here, before any page is read.
    const bool folder = options.out.extension().empty();
    if (!folder && !engine::VideoFileWriter::writesTo(options.out, error)) {
        err << "arbook: " << error << "\n";
        return exitError;
    }
    ContentReadingHost reading(options.content, err);
    std::vector<std::string> problems;
    const std::vector<engine::PageImage> pages = contentPageImages(reading.assets(), problems);
    // Points into `pages`, which therefore stays const and alive to the end. If two pages share a
    // name, the later one is taken.
    const engine::PageImage* page = nullptr;
    std::vector<std::string> names;
    for (const auto& candidate : pages) {
        names.push_back(candidate.name);
        if (candidate.name == options.page) page = &candidate;
    }
    if (!page) {
        // Reading problems are shown only when the page is missing, where they may explain why;
        // otherwise the other pages do not matter.
        for (const auto& problem : problems) err << "arbook: " << problem << "\n";
        err << "arbook: camera-video: no page named " << options.page << " in the page databases of "
            << options.content.string() << engine::suggestion(options.page, names) << "\n";
        return exitError;
    }

    std::unique_ptr<engine::VideoFileWriter> video;
    if (folder) {
        std::error_code ec;
        fs::create_directories(options.out, ec);
        if (!fs::is_directory(options.out, ec)) {
            err << "arbook: cannot make the folder " << options.out.string() << "\n";
            return exitError;
        }
    } else {
        video = engine::VideoFileWriter::open(options.out, options.width, options.height, 30.0, error);
        if (!video) {
            err << "arbook: " << error << "\n";
            return exitError;
        }
    }
    // The take is in colour, as a phone films the printed page.
    const auto colours = contentPageColours(reading.assets(), pages);
    // `colours` runs parallel to `pages`, so the page's offset in one is its index in the other.
    // An empty entry is passed to the film as null.
    const auto& colour = colours[static_cast<std::size_t>(page - pages.data())];
    const engine::PageFilm film(*page,
                                {options.width, options.height, 7, colour.empty() ? nullptr : colour.data()});
    for (int i = 0; i < film.frameCount(); ++i) {
        const engine::CameraFrame frame = engine::renderShot(film.frame(i).shot);
        char name[32];
        std::snprintf(name, sizeof name, "frame_%04d.png", i);
        // `video` is null in folder mode, so the choice must be made before it is used.
        if (folder ? !writeFramePng(frame, options.out / name, error) : !video->write(frame, error)) {
            err << "arbook: " << error << "\n";
            return exitError;
        }
    }
    // Destroys the writer, and with it closes the video, before the summary says it is written; in
    // folder mode this does nothing.
    video.reset();
    const auto& m = film.moments();
    out << "wrote " << film.frameCount() << " frames of " << page->name << " (" << options.width << " x "
        << options.height << ", 30 per second) to " << options.out.string() << ": the page comes at frame "
        << m.pageEnters << ", a finger reaches for it at " << m.fingerComes << " and goes at " << m.fingerGoes
        << ", the page slides away from " << m.pageSlides << "\n";
    return exitOk;
}

}  // namespace arbook::runner
