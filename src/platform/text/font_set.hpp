#pragma once
// The fonts texts draw with, found through fontconfig (with the Debian paths
// of the default families as a second way in), and the fallback chain that
// lets a string mixing scripts draw every character.
//
// The default chain is Noto Sans for Latin, Greek and Cyrillic, then Noto Sans
// Arabic: the Arabic family is drawn to match Noto Sans (stroke weight,
// x-height, the UI's sans style), forms lam-alef as a real ligature glyph and
// keeps its marks on their letters. A character neither has goes to the font
// fontconfig knows for it; only a character no font on the machine has draws
// as the primary font's missing-glyph box.
//
// Shaping works in font units (the face's units per em), so one shaping
// serves every pixel size.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/fwd.hpp"

namespace arbook::engine {

class Font {
public:
    struct Handles;
    Font(std::string family, std::string path, std::unique_ptr<Handles> handles);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& family() const { return family_; }
    const std::string& path() const { return path_; }
    int unitsPerEm() const { return unitsPerEm_; }
    // Above the baseline, below it (positive) and between lines, in font units.
    int ascender() const { return ascender_; }
    int descender() const { return descender_; }
    int lineGap() const { return lineGap_; }
    bool hasGlyph(char32_t codePoint) const;
    std::string glyphName(std::uint32_t glyph) const;

    Handles& handles() const { return *handles_; }

private:
    std::string family_;
    std::string path_;
    std::unique_ptr<Handles> handles_;
    int unitsPerEm_ = 1000;
    int ascender_ = 0;
    int descender_ = 0;
    int lineGap_ = 0;
};

class FontSet {
public:
    // A set with the default chain.
    FontSet();
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // The set the UI draws with, made on first use.
    static FontSet& shared();

    // Fonts to try in order for a text asking for `family` (empty: none) in
    // `style`: the family itself when the machine has it, then the default
    // chain. A family that cannot be found says so in `problem`, the first
    // time it is asked for.
    const std::vector<int>& chain(const std::string& family, FontStyle style, std::string* problem = nullptr);
    // The font of the chain that has the character; otherwise a font
    // fontconfig finds for it; otherwise -1.
    int fontFor(char32_t codePoint, const std::vector<int>& chain);

    const Font& font(int index) const { return *fonts_[static_cast<std::size_t>(index)]; }
    int fontCount() const { return static_cast<int>(fonts_.size()); }

    // Loads a font file into the set; -1 (and a warning) when it cannot be read.
    int addFile(const std::string& path, const std::string& family);

private:
    struct Library;
    int findFamily(const std::string& family, FontStyle style);

    std::unique_ptr<Library> library_;
    std::vector<std::unique_ptr<Font>> fonts_;
    std::unordered_map<std::string, int> byPath_;
    std::unordered_map<std::string, std::vector<int>> chains_;
    std::unordered_map<char32_t, int> fallbackFor_;
    bool noFontReported_ = false;
};

}  // namespace arbook::engine
