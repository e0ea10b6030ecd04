#pragma once
// The small content folder the fuzzed files sit among (fuzz/content): good
// scenes, a template, pictures, a page database, a material, a clip and its
// controller, a book and a mesh, so what a fuzzed file names across files is
// read too. Each process works on its own copy, made on first use and
// removed at exit; harnesses may write their fuzzed file into it.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace arbook::fuzz {

inline const std::filesystem::path& fuzzContent() {
    struct Copy {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("arbook-fuzz-content-" + std::to_string(::getpid()));
        Copy() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
            std::filesystem::copy(ARBOOK_FUZZ_CONTENT, path, std::filesystem::copy_options::recursive);
        }
        ~Copy() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Copy copy;
    return copy.path;
}

// Writes `text` to a content-relative path of the copy.
inline void writeContentFile(const std::string& relative, std::string_view text) {
    if (std::FILE* file = std::fopen((fuzzContent() / relative).c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

}  // namespace arbook::fuzz
