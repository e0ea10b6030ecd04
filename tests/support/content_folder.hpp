#pragma once
// A throw-away content folder for tests: files are written by
// content-relative path and the folder goes away with the object.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace arbook::scene_test {

class ContentFolder {
public:
    ContentFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "arbook-content-XXXXXX").string();
        if (::mkdtemp(pattern.data())) base_ = pattern;
        root_ = base_ / "content";
        std::filesystem::create_directories(root_);
    }
    ~ContentFolder() {
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    // The content folder; its parent holds files that are outside it.
    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& outside() const { return base_; }

    void write(std::string_view path, std::string_view text) const {
        const std::filesystem::path full = root_ / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
    }

private:
    std::filesystem::path base_;
    std::filesystem::path root_;
};

}  // namespace arbook::scene_test
