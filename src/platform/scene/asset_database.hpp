#pragma once
// Assets (sprites, textures, clips, materials, data assets...) read from the
// content folder, shared by every scene that uses them and cached by their
// content-relative path. Objects made from scene files hold the assets their
// fields reference; unloading unused assets releases those nothing holds.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {

class Asset : public Object {
public:
    // Content-relative path the asset was read from; empty for assets made at run time.
    const std::string& assetPath() const { return assetPath_; }
    void setAssetPath(std::string path) { assetPath_ = std::move(path); }

private:
    std::string assetPath_;
};

// Reads one kind of asset from its bytes. `error` names what is wrong.
struct AssetLoadContext {
    std::string path;  // content-relative
    std::filesystem::path file;
    class AssetDatabase* database = nullptr;
};
using AssetLoader = std::function<std::shared_ptr<Asset>(const AssetLoadContext& context,
                                                         std::string_view bytes, std::string& error)>;

// Loaders register by file extension (".png") from their own module.
void registerAssetLoader(std::string extension, AssetLoader loader);
#define ARBOOK_ASSET_LOADER_CAT2(a, b) a##b
#define ARBOOK_ASSET_LOADER_CAT(a, b) ARBOOK_ASSET_LOADER_CAT2(a, b)
#define ARBOOK_REGISTER_ASSET_LOADER(extension, loader)                               \
    static const bool ARBOOK_ASSET_LOADER_CAT(arbookAssetLoader_, __COUNTER__) = [] { \
        ::arbook::engine::registerAssetLoader(extension, loader);                     \
        return true;                                                                  \
    }()

// Another asset made from a loaded one when a field expects that kind: a
// sprite field given a picture file takes a sprite of the whole picture.
// Views register by the full type name of the kind they make.
using AssetView = std::function<std::shared_ptr<Asset>(class AssetDatabase& database,
                                                       std::string_view relativePath, std::string& error)>;
void registerAssetView(std::string typeName, AssetView view);
// The view that makes that kind, or null.
const AssetView* assetViewFor(std::string_view typeName);
#define ARBOOK_REGISTER_ASSET_VIEW(typeName, view)                                  \
    static const bool ARBOOK_ASSET_LOADER_CAT(arbookAssetView_, __COUNTER__) = [] { \
        ::arbook::engine::registerAssetView(typeName, view);                        \
        return true;                                                                \
    }()

class AssetDatabase : public WorldService {
public:
    // Files bigger than this are refused rather than read.
    static constexpr std::uintmax_t maxFileBytes = 64u * 1024u * 1024u;

    void setContentRoot(std::filesystem::path root);
    const std::filesystem::path& contentRoot() const { return root_; }

    // Resolves a content-relative path; nullopt (with `error`) for a path that
    // is absolute, leaves the content folder or does not exist. A "#PART"
    // after the path is left out.
    std::optional<std::filesystem::path> resolve(std::string_view relativePath, std::string& error) const;
    // Reads a content file whole, with the size cap.
    std::optional<std::string> readFile(std::string_view relativePath, std::string& error) const;
    // The first `count` bytes of a content file (fewer when it is shorter):
    // enough to read a header without reading the whole file.
    std::optional<std::string> readFileStart(std::string_view relativePath, std::size_t count,
                                             std::string& error) const;

    // Pixels and samples unpacked from this folder's files, for the assets
    // still alive, are held under one budget: small files that unpack to
    // gigabytes are refused before they are decoded.
    static constexpr std::size_t defaultDecodeBudget = std::size_t{1} << 30;
    void setDecodeBudget(std::size_t bytes) { decodeBudget_ = bytes; }
    // Why `bytes` more do not fit; empty when they do.
    std::optional<std::string> decodeRefusal(std::size_t bytes) const;
    // Counts `bytes` against the budget while `asset` lives.
    void chargeDecoded(const std::shared_ptr<Asset>& asset, std::size_t bytes);
    std::size_t decodedBytes() const;

    // The cached asset, read on first use. nullptr with `error` set.
    // "FILE#PART" names a part of a file that holds several assets (a model's
    // meshes, materials, textures and clips): reading the file adds its parts.
    std::shared_ptr<Asset> load(std::string_view relativePath, std::string& error);
    template <class T>
    std::shared_ptr<T> load(std::string_view relativePath, std::string& error) {
        auto asset = load(relativePath, error);
        if (!asset) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (!typed) error = "\"" + std::string(relativePath) + "\" is a " + std::string(asset->typeName());
        return typed;
    }
    // Adds an asset made at run time (or by a test) under a path.
    void add(std::string path, std::shared_ptr<Asset> asset);
    bool isCached(std::string_view relativePath) const;
    std::size_t cachedCount() const { return cache_.size(); }

    // Drops every cached asset that only the cache holds; returns how many.
    std::size_t releaseUnused();

private:
    std::filesystem::path root_ = ".";
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache_;
    mutable std::vector<std::pair<std::weak_ptr<Asset>, std::size_t>> decoded_;
    std::size_t decodeBudget_ = defaultDecodeBudget;
};

}  // namespace arbook::engine
