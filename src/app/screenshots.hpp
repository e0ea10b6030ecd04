#pragma once
// Pictures of a run: the `screenshot` command's file, and the folder of
// `--shots DIR`, which takes one picture of each step of a session (from
// one `log` line to the next) where it ends, named in order after the line
// ("007-tour-the-menu.png").
#include <filesystem>
#include <string>

namespace arbook::engine {
class RenderBackend;
}

namespace arbook::runner {

// What the backend's last frame showed, as a PNG at `file` (its folder is
// made when missing). False with `error` set.
bool writeScreenshot(engine::RenderBackend& backend, const std::filesystem::path& file, std::string& error);

class ShotFolder {
public:
    explicit ShotFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // One picture named after `label`; false with `error` set.
    bool shoot(engine::RenderBackend& backend, const std::string& label, std::string& error);
    int taken() const { return taken_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    int taken_ = 0;
    int numbered_ = 0;
};

// "tour: the main menu!" -> "tour-the-main-menu".
std::string fileSlug(const std::string& text);

}  // namespace arbook::runner
