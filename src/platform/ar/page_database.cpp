/*
 * Turns the text of a page database into a PageDatabase, or into one error string that joins the
 * problems found. The asset loader hands the bytes to PageDatabase::parse, which runs one Reader
 * over them; the Reader descends from the document to its targets and their buttons and collects
 * complaints in a list instead of stopping at the first bad target. A single entry in that list
 * refuses the file, so good targets beside a bad one are dropped too. Within a target the image
 * has to be read before the width, because the height is computed from the aspect the image leaves
 * behind.
 */
#include "platform/ar/page_database.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <span>

#include "platform/core/json_messages.hpp"
#include "platform/core/reflection.hpp"
#include "platform/render/png_image.hpp"

namespace arbook::engine {

namespace {

using Json = nlohmann::json;

using json_messages::describe;
using json_messages::parseReason;

// A printed book has a few hundred pages at most; a bigger database is the
// wrong file or a hostile one, and each target costs the tracker work.
constexpr std::size_t maxTargets = 1000;
// The limit is inclusive: 64 buttons pass, and 65 are refused before any of them is read.
constexpr std::size_t maxButtonsPerTarget = 64;

// One Reader serves one parse: problems, image measurements and the last aspect gather in its
// members and are not reset. A read method that returns false has already recorded why, and the
// caller goes on with the siblings. The asset database is held by reference and must outlive the
// Reader.
class Reader {
public:
    Reader(const AssetDatabase& assets) : assets_(assets) {}

    // The result counts only while problems() is empty: failed targets are left out of it, but an
    // unknown key records a problem without removing its target. An empty "targets" array is
    // accepted and gives an empty list.
    std::vector<PageTarget> read(std::string_view text) {
        Json doc;
        try {
            doc = Json::parse(text.begin(), text.end());
        } catch (const Json::parse_error& e) {
            problem(json_messages::positionWithByte(text, e.byte),
                    "malformed JSON: " + parseReason(e.what()));
            // Not every failure is a parse_error: a number too big for a double, such as 1e999,
            // throws out_of_range, which has no byte offset, so the place comes from the text and
            // the exception. This handler must stay second, since parse_error derives from
            // Json::exception.
            return {};
        } catch (const Json::exception& e) {
            problem(json_messages::failurePlace(text, e), "malformed JSON: " + parseReason(e.what()));
            return {};
        }
        if (!doc.is_object()) {
            problem("", "expected a page database ({\"targets\": [...]}), found " + describe(doc));
            return {};
        }
        knownKeys(doc, "", {"targets"});
        auto targets = doc.find("targets");
        if (targets == doc.end()) {
            problem("", "a page database needs \"targets\": [...]");
            return {};
        }
        if (!targets->is_array()) {
            problem("targets", "expected an array of targets, found " + describe(*targets));
            return {};
        }
        // Checked before the loop, so no image of an oversized list is opened.
        if (targets->size() > maxTargets) {
            problem("targets", std::to_string(targets->size()) + " targets, more than the " +
                                   std::to_string(maxTargets) + " a page database may hold");
            return {};
        }
        std::vector<PageTarget> result;
        std::map<std::string, std::string, std::less<>> names;
        for (std::size_t i = 0; i < targets->size(); ++i) {
            const std::string place = "targets[" + std::to_string(i) + "]";
            PageTarget target;
            if (readTarget((*targets)[i], place, target, names)) result.push_back(std::move(target));
        }
        return result;
    }

    const std::vector<std::string>& problems() const { return problems_; }

private:
    // An empty place stands for the document itself, and the message then goes without a prefix.
    void problem(const std::string& place, const std::string& message) {
        problems_.push_back(place.empty() ? message : place + ": " + message);
    }

    // Unknown keys do not change the caller's result; the recorded problem alone refuses the file.
    // A misspelt optional key such as "virtualbuttons" is thus reported instead of silently losing
    // the buttons.
    void knownKeys(const Json& object, const std::string& place, std::initializer_list<const char*> known) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (std::any_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
                continue;
            std::string list;
            for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
            problem(join(place, it.key()), "unknown key " + inQuotes(it.key()) + "; known keys: " + list);
        }
    }

    // "targets[1]" and "name" give "targets[1].name"; at the top level the key stands alone.
    static std::string join(const std::string& place, const std::string& key) {
        return place.empty() ? key : place + "." + key;
    }

    // A non-empty name not used before in `names` (name -> place of first use).
    bool readName(const Json& object, const std::string& place, std::string& out,
                  std::map<std::string, std::string, std::less<>>& names) {
        const std::string at = join(place, "name");
        auto name = object.find("name");
        if (name == object.end()) {
            problem(place, "needs a \"name\"");
            return false;
        }
        if (!name->is_string() || name->get<std::string>().empty()) {
            problem(at, "expected a non-empty string, found " + describe(*name));
            return false;
        }
        out = name->get<std::string>();
        // emplace leaves an existing entry as it is, so a third use of a name is still reported
        // against the first. The name stays claimed even when the rest of its object turns out
        // bad.
        auto [earlier, added] = names.emplace(out, at);
        if (!added) {
            problem(at, inQuotes(out) + " is already used at " + earlier->second);
            return false;
        }
        return true;
    }

    bool readTarget(const Json& j, const std::string& place, PageTarget& target,
                    std::map<std::string, std::string, std::less<>>& names) {
        if (!j.is_object()) {
            problem(place, "expected a target ({\"name\": ..., \"image\": ..., \"width\": ...}), found " +
                               describe(j));
            return false;
        }
        knownKeys(j, place, {"name", "image", "width", "virtualButtons"});
        bool ok = readName(j, place, target.name, names);
        // The call stands left of "&& ok" so that it runs even after an earlier failure, and one
        // pass reports name, image and width problems together. readImage goes before readWidth
        // because it sets target.image and aspect_, which the height needs.
        ok = readImage(j, place, target) && ok;
        ok = readWidth(j, place, target) && ok;
        auto buttons = j.find("virtualButtons");
        if (buttons == j.end()) return ok;
        const std::string at = join(place, "virtualButtons");
        if (!buttons->is_array()) {
            problem(at, "expected an array of virtual buttons, found " + describe(*buttons));
            return false;
        }
        if (buttons->size() > maxButtonsPerTarget) {
            problem(at, std::to_string(buttons->size()) + " virtual buttons, more than the " +
                            std::to_string(maxButtonsPerTarget) + " a page may hold");
            return false;
        }
        // Made anew for each target: button names must differ within a page, while two pages may
        // both have a "ShowInside".
        std::map<std::string, std::string, std::less<>> buttonNames;
        for (std::size_t i = 0; i < buttons->size(); ++i) {
            const std::string buttonPlace = at + "[" + std::to_string(i) + "]";
            PageButton button;
            if (readButton((*buttons)[i], buttonPlace, button, buttonNames))
                target.virtualButtons.push_back(std::move(button));
            else
                ok = false;
        }
        return ok;
    }

    bool readImage(const Json& j, const std::string& place, PageTarget& target) {
        const std::string at = join(place, "image");
        auto image = j.find("image");
        if (image == j.end()) {
            problem(place, "needs an \"image\" (a PNG of the page)");
            return false;
        }
        if (!image->is_string()) {
            problem(at, "expected a content path, found " + describe(*image));
            return false;
        }
        const std::string path = image->get<std::string>();
        std::string extension = std::filesystem::path(path).extension().string();
        // Only the extension is lowered, so "images/Page.PNG" passes and target.image keeps the
        // path as written.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension != ".png") {
            problem(at, "expected a PNG image, found " + inQuotes(path));
            return false;
        }
        const Measured& measured = measure(path);
        if (!measured.error.empty()) {
            problem(at, measured.error);
            return false;
        }
        // Set only on success: readWidth takes an empty image as the sign that aspect_ does not
        // belong to this target.
        target.image = path;
        aspect_ = measured.aspect;
        return true;
    }

    // Only the header of each image is read, once however many targets name it.
    struct Measured {
        float aspect = 1.0f;
        std::string error;  // empty when the image is usable
    };
    const Measured& measure(const std::string& path) {
        // The entry is made before the file is read, so a failure is remembered as well: each
        // target naming a bad image gets its own problem from one read. The returned reference
        // stays valid as more images are added, because map entries do not move.
        auto [it, added] = measured_.try_emplace(path);
        if (!added) return it->second;
        Measured& out = it->second;
        std::string error;
        auto bytes = assets_.readFileStart(path, pngHeaderBytes, error);
        if (!bytes) {
            out.error = error;
            return out;
        }
        auto size = readPngSize(std::span<const std::uint8_t>(
                                    reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()),
                                error);
        // Refusing sides of zero or less also keeps the division below from having a zero divisor.
        if (!size || size->first <= 0 || size->second <= 0) {
            out.error = inQuotes(path) + " is not a readable PNG" + (error.empty() ? "" : ": " + error);
            return out;
        }
        // Height over width: an image of 1000 by 1400 pixels gives 1.4, so a page 0.21 m wide is
        // 0.294 m tall.
        out.aspect = static_cast<float>(size->second) / static_cast<float>(size->first);
        return out;
    }

    bool readWidth(const Json& j, const std::string& place, PageTarget& target) {
        const std::string at = join(place, "width");
        auto width = j.find("width");
        if (width == j.end()) {
            problem(place, "needs a \"width\" (the printed width in metres)");
            return false;
        }
        // Finite as a double is not enough: the width is kept as a float.
        if (!width->is_number() || !(width->get<double>() > 0.0) ||
            width->get<double>() > static_cast<double>(std::numeric_limits<float>::max())) {
            problem(at, "expected a positive number of metres, found " + describe(*width));
            return false;
        }
        target.width = width->get<float>();
        // Without a usable image the height is 0, which passes the check below, so a bad image
        // brings no second complaint about the height.
        target.height = target.image.empty() ? 0.0f : target.width * aspect_;
        // Two finite factors can still overflow: 3e38 m times an aspect of 2 is beyond the largest
        // float, about 3.4e38.
        if (!std::isfinite(target.height)) {
            problem(at, "a page " + describe(*width) + " m wide would be too tall to hold");
            return false;
        }
        return true;
    }

    bool readButton(const Json& j, const std::string& place, PageButton& button,
                    std::map<std::string, std::string, std::less<>>& names) {
        if (!j.is_object()) {
            problem(place,
                    "expected a virtual button ({\"name\": ..., \"rect\": [x, y, width, height]}), found " +
                        describe(j));
            return false;
        }
        knownKeys(j, place, {"name", "rect"});
        // Held back until the end, so that a bad name and a bad rectangle are both reported.
        bool ok = readName(j, place, button.name, names);
        const std::string at = join(place, "rect");
        auto rect = j.find("rect");
        if (rect == j.end()) {
            problem(place, "needs a \"rect\" ([x, y, width, height] as fractions of the page)");
            return false;
        }
        // Settles the type and count first, so the four conversions below cannot meet a missing
        // element, a string or a null.
        const bool fourNumbers = rect->is_array() && rect->size() == 4 &&
                                 std::all_of(rect->begin(), rect->end(), [](const Json& n) {
                                     return n.is_number() && std::isfinite(n.get<double>());
                                 });
        if (!fourNumbers) {
            problem(at, "expected [x, y, width, height], found " + describe(*rect));
            return false;
        }
        const Rect r((*rect)[0].get<float>(), (*rect)[1].get<float>(), (*rect)[2].get<float>(),
                     (*rect)[3].get<float>());
        if (r.width <= 0.0f || r.height <= 0.0f) {
            problem(at, "the width and height must be more than 0, found " + rect->dump());
            return false;
        }
        // The page's edges are included: [0, 0, 1, 1] covers all of it, while [0.8, 0.1, 0.3, 0.2]
        // reaches 1.1 across and is refused.
        if (r.x < 0.0f || r.y < 0.0f || r.xMax() > 1.0f || r.yMax() > 1.0f) {
            problem(at, "the rectangle must lie on the page (0 to 1 across and down), found " + rect->dump());
            return false;
        }
        button.rect = r;
        return ok;
    }

    const AssetDatabase& assets_;
    std::vector<std::string> problems_;
    std::map<std::string, Measured, std::less<>> measured_;
    // The aspect of the last image read successfully, carried from readImage to readWidth of the
    // same target.
    float aspect_ = 1.0f;
};

std::shared_ptr<Asset> loadPageDatabase(const AssetLoadContext& context, std::string_view bytes,
                                        std::string& error) {
    // The page images are opened through the database, so a load without one is refused before the
    // text is looked at.
    if (!context.database) {
        error = "a page database is read through an asset database";
        return nullptr;
    }
    return PageDatabase::parse(bytes, *context.database, error);
}

}  // namespace

// The match is exact, including case. The pointer leads into virtualButtons and is valid only
// while that vector is unchanged.
const PageButton* PageTarget::findButton(std::string_view buttonName) const {
    for (const PageButton& button : virtualButtons)
        if (button.name == buttonName) return &button;
    return nullptr;
}

std::shared_ptr<PageDatabase> PageDatabase::parse(std::string_view text, const AssetDatabase& assets,
                                                  std::string& error) {
    Reader reader(assets);
    auto targets = reader.read(text);
    // The problem list decides, not the returned targets, which may look complete despite an
    // unknown key. Earlier text in error is replaced on refusal and left alone on success.
    if (!reader.problems().empty()) {
        error.clear();
        for (const std::string& p : reader.problems()) error += (error.empty() ? "" : "; ") + p;
        return nullptr;
    }
    auto database = std::make_shared<PageDatabase>();
    database->targets_ = std::move(targets);
    return database;
}

const PageTarget* PageDatabase::find(std::string_view targetName) const {
    for (const PageTarget& target : targets_)
        if (target.name == targetName) return &target;
    return nullptr;
}

ARBOOK_REGISTER_ASSET_LOADER(".pages", &loadPageDatabase);

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::PageDatabase) { t.object().base<arbook::engine::Asset>(); }
