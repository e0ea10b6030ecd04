/*
 * Finds fonts by family or by character, loads each file for both FreeType and HarfBuzz, and hands
 * them out as indexes into one list. A text first gets a chain of indexes for its family and
 * style; each character is then looked up along that chain and, failing that, through fontconfig.
 * Both searches end in addFile, which turns a path into an index. Fonts are only appended while
 * the set lives, so an index stays good, and the results for files, chains and fallback characters
 * are remembered, failures included.
 */
#include "platform/text/font_set.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/core/log.hpp"
#include "platform/text/font_handles.hpp"
#include "platform/ui/text_options.hpp"

namespace arbook::engine {

namespace {

struct FamilyFile {
    const char* family;
    const char* regular;
    const char* bold;
};

// Where Debian's fonts-noto-core puts the default families, for a machine
// whose fontconfig cache does not list them.
constexpr const char* kNotoDir = "/usr/share/fonts/truetype/noto/";
// The order here is the fallback order, and the first family is the one named in the message about
// a missing font.
constexpr FamilyFile kDefaultChain[] = {
    {"Noto Sans", "NotoSans-Regular.ttf", "NotoSans-Bold.ttf"},
    {"Noto Sans Arabic", "NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf"},
};

bool sameFamily(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The cast matters for UTF-8 names: a negative char passed to tolower is undefined.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool fileReadable(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

}  // namespace

// Either handle can stay null when its library fails to start, so the set's methods test it before
// use.
struct FontSet::Library {
    FT_Library freetype = nullptr;
    FcConfig* fontconfig = nullptr;
    Library() {
        FT_Init_FreeType(&freetype);
        fontconfig = FcInitLoadConfigAndFonts();
    }
    ~Library() {
        if (fontconfig) FcConfigDestroy(fontconfig);
        if (freetype) FT_Done_FreeType(freetype);
    }
};

Font::Font(std::string family, std::string path, std::unique_ptr<Handles> handles)
    : family_(std::move(family)), path_(std::move(path)), handles_(std::move(handles)) {
    FT_Face face = handles_->face;
    // A face without scalable outlines may report 0 units; 1000 keeps later divisions by the em
    // size valid.
    unitsPerEm_ = face->units_per_EM ? face->units_per_EM : 1000;
    ascender_ = face->ascender;
    // FreeType gives the descender as negative below the baseline. With ascender 1000, descender
    // -300 and height 1350, this stores 300 and a line gap of 50.
    descender_ = -face->descender;
    lineGap_ = std::max(0, face->height - (ascender_ + descender_));
}

Font::~Font() = default;

// Index 0 is the missing-glyph box, so it counts as not having the character.
bool Font::hasGlyph(char32_t codePoint) const { return FT_Get_Char_Index(handles_->face, codePoint) != 0; }

std::string Font::glyphName(std::uint32_t glyph) const {
    char name[64] = {};
    if (FT_HAS_GLYPH_NAMES(handles_->face) &&
        FT_Get_Glyph_Name(handles_->face, glyph, name, sizeof name) == 0) {
        return name;
    }
    return "gid" + std::to_string(glyph);
}

FontSet::FontSet() : library_(std::make_unique<Library>()) {}
FontSet::~FontSet() {
    // Faces before the library that made them.
    fonts_.clear();
}

FontSet& FontSet::shared() {
    static FontSet set;
    return set;
}

// The path alone is the key: a file loaded again under another family name returns the first font,
// with its first name. A failed path is stored as -1, so it is neither opened nor warned about
// twice.
int FontSet::addFile(const std::string& path, const std::string& family) {
    if (auto found = byPath_.find(path); found != byPath_.end()) return found->second;
    auto handles = std::make_unique<Font::Handles>();
    if (!library_->freetype || FT_New_Face(library_->freetype, path.c_str(), 0, &handles->face) != 0) {
        handles->face = nullptr;
        Log::warning("font file \"" + path + "\" cannot be read; its texts use the next font");
        byPath_.emplace(path, -1);
        return -1;
    }
    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    handles->shaper = hb_font_create(face);
    // The shaper holds its own reference to the face, and the face to the blob, so these calls
    // give up only the local references.
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    const int index = static_cast<int>(fonts_.size());
    const std::string name =
        family.empty() && handles->face->family_name ? handles->face->family_name : family;
    fonts_.push_back(std::make_unique<Font>(name, path, std::move(handles)));
    byPath_.emplace(path, index);
    return index;
}

// Asks fontconfig first and then tries the fixed Debian paths; -1 means neither way gave a font.
int FontSet::findFamily(const std::string& family, FontStyle style) {
    const bool bold = style == FontStyle::Bold;
    if (library_->fontconfig) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        // Both substitutions must run before the match, as FcFontMatch expects a pattern already
        // completed by them.
        FcConfigSubstitute(library_->fontconfig, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(library_->fontconfig, pattern, &result);
        FcPatternDestroy(pattern);
        int index = -1;
        if (match) {
            FcChar8* file = nullptr;
            FcChar8* matchedFamily = nullptr;
            // fontconfig always offers its best guess; only the family asked
            // for counts, or "Noto Sans" would quietly become another face.
            if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
                sameFamily(reinterpret_cast<const char*>(matchedFamily), family) &&
                FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                // The file string belongs to the match, so the font is loaded before the match is
                // destroyed.
                index = addFile(reinterpret_cast<const char*>(file), family);
            }
            FcPatternDestroy(match);
        }
        // A matched file that failed to load also leaves -1 and goes on to the default paths.
        if (index >= 0) return index;
    }
    for (const auto& known : kDefaultChain) {
        if (!sameFamily(known.family, family)) continue;
        const std::string path = std::string(kNotoDir) + (bold ? known.bold : known.regular);
        // Checking first keeps a machine without these files from getting addFile's warning.
        if (fileReadable(path)) return addFile(path, family);
    }
    return -1;
}

// The returned reference stays valid as more chains are added, because unordered_map does not move
// its elements. A remembered chain returns before the family search, which is why the problem is
// told only once per family and style.
const std::vector<int>& FontSet::chain(const std::string& family, FontStyle style, std::string* problem) {
    const std::string key = family + (style == FontStyle::Bold ? "\n1" : "\n0");
    if (auto found = chains_.find(key); found != chains_.end()) return found->second;
    std::vector<int> fonts;
    auto add = [&](int index) {
        // Asking for "Noto Sans" finds the same index twice, once by name and once as a default;
        // the chain keeps the first.
        if (index >= 0 && std::find(fonts.begin(), fonts.end(), index) == fonts.end()) fonts.push_back(index);
    };
    if (!family.empty()) {
        const int index = findFamily(family, style);
        if (index < 0 && problem) {
            *problem = "font \"" + family + "\" is not on this machine; drawn in " + kDefaultChain[0].family;
        }
        add(index);
    }
    for (const auto& known : kDefaultChain) add(findFamily(known.family, style));
    if (fonts.empty() && !noFontReported_) {
        noFontReported_ = true;
        Log::error(
            "no font found (Noto Sans and Noto Sans Arabic from fonts-noto-core); texts are not drawn");
    }
    return chains_.emplace(key, std::move(fonts)).first->second;
}

// The chain is tried before the remembered fallbacks, since those are shared by all chains and one
// chain may have the character itself where another does not.
int FontSet::fontFor(char32_t codePoint, const std::vector<int>& chain) {
    for (int index : chain) {
        if (fonts_[static_cast<std::size_t>(index)]->hasGlyph(codePoint)) return index;
    }
    if (auto found = fallbackFor_.find(codePoint); found != fallbackFor_.end()) return found->second;
    int index = -1;
    if (library_->fontconfig) {
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, codePoint);
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        FcConfigSubstitute(library_->fontconfig, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(library_->fontconfig, pattern, &result);
        FcCharSetDestroy(wanted);
        FcPatternDestroy(pattern);
        if (match) {
            FcCharSet* has = nullptr;
            FcChar8* file = nullptr;
            // The best match may still lack the character, so its character set is checked before
            // the file is loaded.
            if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
                FcCharSetHasChar(has, codePoint) &&
                FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                index = addFile(reinterpret_cast<const char*>(file), "");
                // addFile opens the first face of a file, while fontconfig may have matched
                // another face in a collection, so the loaded font is asked again.
                if (index >= 0 && !fonts_[static_cast<std::size_t>(index)]->hasGlyph(codePoint)) index = -1;
            }
            FcPatternDestroy(match);
        }
    }
    fallbackFor_.emplace(codePoint, index);
    return index;
}

}  // namespace arbook::engine
