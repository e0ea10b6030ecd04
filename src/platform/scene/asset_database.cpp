/*
 * Turns content paths into shared assets and caches them by normalised path. load() tries the
 * cache, picks a loader by file extension, reads the file through resolve() and readFile(), and
 * stores what the loader returns. A key with "#" is served by loading the file before the mark and
 * looking again for the part. Loader and view tables are shared by all databases, while the tally
 * of decoded bytes belongs to each one and follows the lifetime of its assets.
 */
#include "platform/scene/asset_database.hpp"

#include <fstream>
#include <sstream>

namespace arbook::engine {

namespace {
// Built on first use, so registrations that run during static initialisation find a table whatever
// order the source files start in.
std::map<std::string, AssetLoader, std::less<>>& loaders() {
    static std::map<std::string, AssetLoader, std::less<>> table;
    return table;
}
}  // namespace

void registerAssetLoader(std::string extension, AssetLoader loader) {
    // Registering an extension again replaces the earlier loader.
    loaders()[std::move(extension)] = std::move(loader);
}

namespace {
std::map<std::string, AssetView, std::less<>>& views() {
    static std::map<std::string, AssetView, std::less<>> table;
    return table;
}
}  // namespace

void registerAssetView(std::string typeName, AssetView view) {
    views()[std::move(typeName)] = std::move(view);
}

// The pointer stays valid as other views are added, because a map does not move its entries.
const AssetView* assetViewFor(std::string_view typeName) {
    auto it = views().find(typeName);
    return it == views().end() ? nullptr : &it->second;
}

void AssetDatabase::setContentRoot(std::filesystem::path root) { root_ = std::move(root); }

std::optional<std::filesystem::path> AssetDatabase::resolve(std::string_view relativePath,
                                                            std::string& error) const {
    namespace fs = std::filesystem;
    // A part of a file ("models/heart.glb#meshes/Heart") lives in that file.
    if (const std::size_t hash = relativePath.find('#'); hash != std::string_view::npos)
        relativePath = relativePath.substr(0, hash);
    std::string quoted = "\"" + std::string(relativePath) + "\"";
    if (relativePath.empty()) {
        error = "empty path";
        return std::nullopt;
    }
    if (relativePath.find('\0') != std::string_view::npos ||
        relativePath.find('\\') != std::string_view::npos) {
        error = "path " + quoted + " has characters a content path may not hold";
        return std::nullopt;
    }
    fs::path rel(relativePath);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
        error = "path " + quoted + " is absolute; content paths are relative to the content folder";
        return std::nullopt;
    }
    // Normalising first lets harmless dots through: "a/../b.png" becomes "b.png", while
    // "a/../../b.png" becomes "../b.png" and is refused.
    for (const auto& part : rel.lexically_normal())
        if (part == "..") {
            error = "path " + quoted + " leaves the content folder";
            return std::nullopt;
        }
    std::error_code ec;
    // The root is made canonical too; otherwise a content folder reached through a link would not
    // match the resolved path below it.
    fs::path root = fs::weakly_canonical(root_, ec);
    fs::path full = fs::weakly_canonical(root_ / rel, ec);
    if (ec) {
        error = "path " + quoted + " cannot be resolved";
        return std::nullopt;
    }
    // Links inside the folder may not lead out of it either.
    auto [rootEnd, fullIt] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    // Compared part by part, not as text: with root "/data/content", the path
    // "/data/content2/a.png" differs at the second part and is refused, though its text begins the
    // same.
    if (rootEnd != root.end()) {
        error = "path " + quoted + " leaves the content folder";
        return std::nullopt;
    }
    if (!fs::exists(full, ec)) {
        error = "file " + quoted + " does not exist";
        return std::nullopt;
    }
    return full;
}

std::optional<std::string> AssetDatabase::readFile(std::string_view relativePath, std::string& error) const {
    namespace fs = std::filesystem;
    auto full = resolve(relativePath, error);
    if (!full) return std::nullopt;
    std::error_code ec;
    // resolve() accepts anything that exists, folders included, so the kind is checked here.
    if (!fs::is_regular_file(*full, ec)) {
        error = "\"" + std::string(relativePath) + "\" is not a file";
        return std::nullopt;
    }
    // Measured before opening, so a file over the limit is never pulled into memory.
    auto size = fs::file_size(*full, ec);
    if (ec || size > maxFileBytes) {
        error = "\"" + std::string(relativePath) + "\" is too large (" + std::to_string(size) + " bytes)";
        return std::nullopt;
    }
    std::ifstream in(*full, std::ios::binary);
    if (!in) {
        error = "\"" + std::string(relativePath) + "\" cannot be read";
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Has no file size limit, since it reads at most count bytes whatever the file's length.
std::optional<std::string> AssetDatabase::readFileStart(std::string_view relativePath, std::size_t count,
                                                        std::string& error) const {
    namespace fs = std::filesystem;
    auto full = resolve(relativePath, error);
    if (!full) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(*full, ec)) {
        error = "\"" + std::string(relativePath) + "\" is not a file";
        return std::nullopt;
    }
    std::ifstream in(*full, std::ios::binary);
    if (!in) {
        error = "\"" + std::string(relativePath) + "\" cannot be read";
        return std::nullopt;
    }
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    // A file shorter than count ends the read early; this cuts off the unused zeros.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::size_t AssetDatabase::decodedBytes() const {
    // Entries do not keep their assets alive. Those whose asset is gone are dropped here, which is
    // how budget is given back.
    std::erase_if(decoded_, [](const auto& entry) { return entry.first.expired(); });
    std::size_t total = 0;
    for (const auto& entry : decoded_) total += entry.second;
    return total;
}

std::optional<std::string> AssetDatabase::decodeRefusal(std::size_t bytes) const {
    const std::size_t used = decodedBytes();
    // Written as a subtraction so that huge sizes cannot overflow a sum; the first test keeps the
    // subtraction from wrapping. With a budget of 100 and 60 bytes wanted, 40 in use passes and 41
    // is refused.
    if (bytes <= decodeBudget_ && used <= decodeBudget_ - bytes) return std::nullopt;
    return "decoding it takes " + std::to_string(bytes) + " bytes, past the content folder's budget of " +
           std::to_string(decodeBudget_) + " bytes for decoded pictures (" + std::to_string(used) +
           " in use)";
}

// Does not test the budget itself: callers ask decodeRefusal() before decoding.
void AssetDatabase::chargeDecoded(const std::shared_ptr<Asset>& asset, std::size_t bytes) {
    decoded_.emplace_back(asset, bytes);
}

std::shared_ptr<Asset> AssetDatabase::load(std::string_view relativePath, std::string& error) {
    // Different spellings share one entry: "ui/./a.png" and "ui/x/../a.png" both become
    // "ui/a.png".
    std::string key = std::filesystem::path(relativePath).lexically_normal().generic_string();
    // Looked up before the path is resolved, so assets put in by add() need no file on disk.
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    if (const std::size_t hash = key.find('#'); hash != std::string::npos) {
        // A part of a file: reading the file adds its parts.
        const std::string file = key.substr(0, hash);
        // The file name holds no "#", so this recursion goes one level deep.
        if (!load(file, error)) return nullptr;
        if (auto it = cache_.find(key); it != cache_.end()) return it->second;
        error = "\"" + file + "\" has no part \"" + key.substr(hash + 1) + "\"";
        return nullptr;
    }
    auto extension = std::filesystem::path(key).extension().string();
    auto loader = loaders().find(extension);
    if (loader == loaders().end()) {
        error = "\"" + std::string(relativePath) + "\": no asset kind reads \"" + extension + "\" files";
        return nullptr;
    }
    auto full = resolve(key, error);
    if (!full) return nullptr;
    auto bytes = readFile(key, error);
    if (!bytes) return nullptr;
    // The context carries this database, through which a loader can add parts or consult the
    // decode budget while it runs.
    AssetLoadContext context{key, *full, this};
    std::string why;
    auto asset = loader->second(context, *bytes, why);
    // Failures are not cached, so a later request tries the file again.
    if (!asset) {
        error = "\"" + key + "\": " + why;
        return nullptr;
    }
    asset->setAssetPath(key);
    // A name set by the loader is kept; otherwise "ui/heart.png" is named "heart".
    if (asset->name().empty()) asset->setName(std::filesystem::path(key).stem().string());
    cache_[key] = asset;
    return asset;
}

// Stores the path exactly as given, while load() and isCached() search for the normalised form, so
// pass a normalised path. The asset must not be null, and it replaces an earlier one at the same
// path.
void AssetDatabase::add(std::string path, std::shared_ptr<Asset> asset) {
    asset->setAssetPath(path);
    cache_[std::move(path)] = std::move(asset);
}

bool AssetDatabase::isCached(std::string_view relativePath) const {
    return cache_.find(std::filesystem::path(relativePath).lexically_normal().generic_string()) !=
           cache_.end();
}

std::size_t AssetDatabase::releaseUnused() {
    std::size_t released = 0;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // A count of one means that only the cache holds the asset. This is a single pass in key
        // order: "a.png" is still held by "a.png#sprite" when visited, so if that sprite is then
        // released, the texture goes on the next call.
        if (it->second.use_count() == 1) {
            it = cache_.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

}  // namespace arbook::engine
