#pragma once
// `arbook camera-video`: a synthetic camera take of one of the book's pages
// (platform/synthetic_video/page_film.hpp), written as a video or a folder of
// pictures that `run --camera` and `track --camera` play.
#include <filesystem>
#include <ostream>
#include <string>

namespace arbook::runner {

struct CameraVideoOptions {
    std::filesystem::path content;
    std::string page;
    std::filesystem::path out;  // FILE.avi, or a folder for numbered PNG pictures
    int width = 480, height = 640;
};

int writeCameraVideo(const CameraVideoOptions& options, std::ostream& out, std::ostream& err);

}  // namespace arbook::runner
