// tinygltf with NO_FS still writes files in code it compiles, so it needs <fstream>.
#include <fstream>
#define TINYGLTF_IMPLEMENTATION
#include "platform/model/gltf_read.hpp"

#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/json_messages.hpp"
#include "platform/core/printable.hpp"
#include "platform/scene/asset_database.hpp"

namespace arbook::engine {
namespace {

using Json = nlohmann::json;

// The state one readGltf call shares with tinygltf's callbacks, which get it back through their
// void* user pointer. It lives on that call's stack, so the pointer holds just while the parser
// runs.
struct Reading {
    const AssetDatabase* database = nullptr;
    // Total over the files named by URI in one load, so many small files meet the same cap as one
    // large file.
    std::size_t externalBytes = 0;
    std::string refused;  // why the last file could not be read
    std::vector<std::string>* images = nullptr;
};

// A path the database will not resolve looks to tinygltf like an absent file. The callback can
// return only a bool, so the reason waits in refused until readGltf adds it to the message.
bool fileExists(const std::string& path, void* user) {
    auto& reading = *static_cast<Reading*>(user);
    std::string why;
    if (reading.database->resolve(path, why)) return true;
    reading.refused = why;
    return false;
}

// The path goes back unchanged: no home folder or environment variable is expanded before the
// database sees it.
std::string expandFilePath(const std::string& path, void*) { return path; }

bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    auto& reading = *static_cast<Reading*>(user);
    std::string why;
    auto bytes = reading.database->readFile(path, why);
    // The size is known once the file has been read, so the cap is tested after readFile but
    // before the bytes are copied out. With 100 MiB already counted, a file of 28 MiB just fits
    // and one more byte is refused, leaving the total as it was.
    if (bytes && reading.externalBytes + bytes->size() > GltfLimits::maxExternalBytes)
        why = "the files a model names may hold at most " + std::to_string(GltfLimits::maxExternalBytes) +
              " bytes";
    else if (bytes) {
        reading.externalBytes += bytes->size();
        out->assign(bytes->begin(), bytes->end());
        return true;
    }
    reading.refused = why;
    if (err) *err = why;
    return false;
}

// Fails on each call, so a write asked for through the callbacks creates no file.
bool writeWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "models are never written";
    return false;
}

// Stands in for an image decoder: the encoded bytes are copied as they come, with no look at their
// format, because the memory belongs to tinygltf.
bool keepImage(tinygltf::Image* image, int index, std::string* err, std::string*, int, int,
               const unsigned char* bytes, int size, void* user) {
    auto& images = *static_cast<Reading*>(user)->images;
    // The index decides how far the vector grows, so it is bounded before the resize; a negative
    // size would become a huge one in the cast to size_t.
    if (index < 0 || static_cast<std::size_t>(index) >= GltfLimits::maxItems || size < 0) {
        if (err) *err += "image " + std::to_string(index) + " cannot be read\n";
        return false;
    }
    // Growing can leave gaps: if index 2 comes first, slots 0 and 1 stay empty until their own
    // pictures arrive.
    if (images.size() <= static_cast<std::size_t>(index)) images.resize(static_cast<std::size_t>(index) + 1);
    images[static_cast<std::size_t>(index)].assign(reinterpret_cast<const char*>(bytes),
                                                   static_cast<std::size_t>(size));
    image->as_is = true;
    return true;
}

using json_messages::describe;
using json_messages::foundNumber;

// An unsigned value above the int64 range turns negative in the conversion and is refused too. So
// is 3.0, which the JSON library holds as a float.
bool isIndexLike(const Json& j) { return j.is_number_integer() && j.get<std::int64_t>() >= 0; }

// The checks tinygltf does not make before it reads through buffer views.
bool checkLayout(const Json& doc, std::string& error) {
    if (!doc.is_object()) {
        error = "expected a glTF object, found " + describe(doc);
        return false;
    }
    // The steps below take size() and index into these members as arrays, so their type is settled
    // first. An absent key passes and counts as zero entries.
    for (const char* key : {"accessors", "animations", "buffers", "bufferViews", "images", "materials",
                            "meshes", "nodes", "samplers", "scenes", "skins", "textures"}) {
        auto it = doc.find(key);
        if (it == doc.end()) continue;
        if (!it->is_array()) {
            error = std::string(key) + ": expected an array, found " + describe(*it);
            return false;
        }
        if (it->size() > GltfLimits::maxItems) {
            error = std::string(key) + ": " + std::to_string(it->size()) + " entries, more than the " +
                    std::to_string(GltfLimits::maxItems) + " a model may have";
            return false;
        }
    }
    // One length per buffer, in file order. The first bad buffer ends the function, so a position
    // here is the buffer's index and size() is the buffer count.
    std::vector<std::uint64_t> bufferLengths;
    if (auto buffers = doc.find("buffers"); buffers != doc.end())
        for (std::size_t i = 0; i < buffers->size(); ++i) {
            const Json& b = (*buffers)[i];
            const std::string place = "buffers[" + std::to_string(i) + "]";
            auto length = b.is_object() ? b.find("byteLength") : b.end();
            if (!b.is_object() || length == b.end() || !isIndexLike(*length)) {
                error = place + ".byteLength: a buffer needs its length in bytes";
                return false;
            }
            bufferLengths.push_back(length->get<std::uint64_t>());
        }
    auto views = doc.find("bufferViews");
    const std::size_t viewCount = views == doc.end() ? 0 : views->size();
    for (std::size_t i = 0; i < viewCount; ++i) {
        const Json& v = (*views)[i];
        const std::string place = "bufferViews[" + std::to_string(i) + "]";
        if (!v.is_object()) {
            error = place + ": expected a buffer view, found " + describe(v);
            return false;
        }
        auto buffer = v.find("buffer");
        // The order of the tests matters: the value is read as an unsigned number once it is known
        // to be a whole number of zero or more.
        if (buffer == v.end() || !isIndexLike(*buffer) ||
            buffer->get<std::uint64_t>() >= bufferLengths.size()) {
            error = place + ".buffer: no buffer " +
                    (buffer == v.end() ? std::string("named") : foundNumber(*buffer)) + " (the file has " +
                    std::to_string(bufferLengths.size()) + ")";
            return false;
        }
        auto length = v.find("byteLength");
        auto offset = v.find("byteOffset");
        if (length == v.end() || !isIndexLike(*length) || (offset != v.end() && !isIndexLike(*offset))) {
            error = place + ": byteOffset and byteLength must be whole numbers of bytes";
            return false;
        }
        const std::uint64_t start = offset == v.end() ? 0 : offset->get<std::uint64_t>();
        const std::uint64_t size = length->get<std::uint64_t>();
        const std::uint64_t have = bufferLengths[buffer->get<std::size_t>()];
        // Comparing with have - start avoids a sum, and the first test keeps that subtraction from
        // wrapping. In a buffer of 100 bytes, offset 90 with length 20 fails because 20 > 10,
        // while offset 100 with length 0 passes.
        if (start > have || size > have - start) {
            error = place + ": bytes " + std::to_string(start) + " to " + std::to_string(start + size) +
                    " lie outside buffer " + foundNumber(*buffer) + " of " + std::to_string(have) + " bytes";
            return false;
        }
    }
    // Primitives name accessors and materials that must exist.
    const auto countOf = [&](const char* key) {
        auto it = doc.find(key);
        return it == doc.end() ? std::size_t{0} : it->size();
    };
    const std::size_t accessorCount = countOf("accessors"), materialCount = countOf("materials");
    if (auto meshes = doc.find("meshes"); meshes != doc.end())
        for (std::size_t m = 0; m < meshes->size(); ++m) {
            const Json& mesh = (*meshes)[m];
            auto primitives = mesh.is_object() ? mesh.find("primitives") : mesh.end();
            // A mesh or primitive of the wrong shape is passed over without an error here; this
            // pass is about index ranges, and tinygltf still parses the whole file afterwards.
            if (!mesh.is_object() || primitives == mesh.end() || !primitives->is_array()) continue;
            for (std::size_t p = 0; p < primitives->size(); ++p) {
                const Json& primitive = (*primitives)[p];
                if (!primitive.is_object()) continue;
                const std::string place =
                    "meshes[" + std::to_string(m) + "].primitives[" + std::to_string(p) + "]";
                // A negative, fractional or non-numeric index fails just like one past the end.
                // With 4 accessors, 3 is the last index that passes.
                const auto check = [&](const Json& index, const std::string& at, std::size_t count,
                                       const char* what) {
                    if (isIndexLike(index) && index.get<std::uint64_t>() < count) return true;
                    error = at + ": no " + what + " " + foundNumber(index) + " (the file has " +
                            std::to_string(count) + ")";
                    return false;
                };
                if (auto it = primitive.find("indices");
                    it != primitive.end() && !check(*it, place + ".indices", accessorCount, "accessor"))
                    return false;
                if (auto it = primitive.find("material");
                    it != primitive.end() && !check(*it, place + ".material", materialCount, "material"))
                    return false;
                if (auto attributes = primitive.find("attributes");
                    attributes != primitive.end() && attributes->is_object())
                    for (auto a = attributes->begin(); a != attributes->end(); ++a)
                        if (!check(*a, place + ".attributes." + printable(a.key()), accessorCount,
                                   "accessor"))
                            return false;
            }
        }
    if (auto images = doc.find("images"); images != doc.end())
        for (std::size_t i = 0; i < images->size(); ++i) {
            const Json& image = (*images)[i];
            if (!image.is_object()) continue;
            auto view = image.find("bufferView");
            // A picture without a bufferView has nothing to check here. One with a view is read
            // through it during the parse, so a bad index has to be caught now.
            if (view != image.end() && (!isIndexLike(*view) || view->get<std::uint64_t>() >= viewCount)) {
                error = "images[" + std::to_string(i) + "].bufferView: no buffer view " + foundNumber(*view) +
                        " (the file has " + std::to_string(viewCount) + ")";
                return false;
            }
        }
    return true;
}

// The JSON chunk of a ".glb"; empty when the header is broken (tinygltf then says why).
std::string_view jsonChunk(std::string_view bytes) {
    // A 12-byte header comes first, then the first chunk's length and type at 4 bytes each. So the
    // length sits at byte 12 and the JSON starts at byte 20.
    if (bytes.size() < 20) return {};
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 12, 4);
    // A file of 100 bytes has room for at most 80 bytes of JSON. The size test above keeps the
    // subtraction from wrapping.
    if (length > bytes.size() - 20) return {};
    return bytes.substr(20, length);
}

// Puts a message of several lines on one: "first\nsecond\n" becomes "first;second". The trailing
// breaks go first, so they do not turn into semicolons.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ';';
    return text;
}

}  // namespace

// Checks the JSON, has tinygltf parse the same bytes through the callbacks above, then makes sure
// that the pictures arrived. On failure out may already hold part of a model, so use it just when
// the result is true.
bool readGltf(const AssetLoadContext& context, std::string_view bytes, GltfFile& out, std::string& error) {
    const bool binary = bytes.size() >= 4 && bytes.substr(0, 4) == "glTF";
    // tinygltf takes the length as an unsigned int, so a larger size would be cut short by the
    // casts below.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        error = "the file is too large";
        return false;
    }
    const std::string_view text = binary ? jsonChunk(bytes) : bytes;
    // A binary file that yields no JSON skips the checks and goes to tinygltf for its message. An
    // empty text file does enter here and fails as malformed JSON.
    if (!text.empty() || !binary) {
        Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
        if (doc.is_discarded()) {
            error = "malformed JSON";
            return false;
        }
        if (!checkLayout(doc, error)) return false;
    }

    Reading reading;
    reading.database = context.database;
    reading.images = &out.images;
    if (!reading.database) {
        error = "a model is read through an asset database";
        return false;
    }
    tinygltf::TinyGLTF parser;
    parser.SetFsCallbacks({&fileExists, &expandFilePath, &readWholeFile, &writeWholeFile, &reading});
    parser.SetImageLoader(&keepImage, &reading);
    // "models/heart.glb" gives "models", the folder against which tinygltf resolves the URIs.
    const std::string baseDir = std::filesystem::path(context.path).parent_path().generic_string();
    std::string err, warn;
    bool ok = false;
    try {
        ok = binary ? parser.LoadBinaryFromMemory(&out.model, &err, &warn,
                                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  static_cast<unsigned int>(bytes.size()), baseDir)
                    : parser.LoadASCIIFromString(&out.model, &err, &warn, bytes.data(),
                                                 static_cast<unsigned int>(bytes.size()), baseDir);
    } catch (const std::exception& e) {
        // ok is still false here, so an exception ends in the same error path as a failed parse.
        err = e.what();
    }
    if (!ok) {
        error = trimmed(err.empty() ? warn : err);
        if (!reading.refused.empty()) error += " (" + reading.refused + ")";
        if (error.empty()) error = "not a glTF file";
        return false;
    }
    // A successful parse does not prove that each picture reached keepImage. If 3 images are named
    // and just index 0 arrived, the vector has one entry; growing it to 3 makes the others empty,
    // and the loop stops at images[1].
    out.images.resize(out.model.images.size());
    for (std::size_t i = 0; i < out.model.images.size(); ++i)
        if (out.images[i].empty()) {
            error = "images[" + std::to_string(i) + "]: the picture cannot be read";
            if (!reading.refused.empty()) error += " (" + reading.refused + ")";
            return false;
        }
    return true;
}

}  // namespace arbook::engine
