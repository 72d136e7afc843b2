#pragma once
// Loads assets by resource path from the content folder. A resource path has
// no extension ("GUI/e/title_logo"); each asset kind registers the extensions
// it reads, tried in order, and a loader that turns a file into an asset.
//
// Load returns none when no file matches or the loader fails; the caller
// decides what to log (the game logs exactly what its rules say). A loaded
// asset is cached by (kind, path) until Unload or ReleaseUnreferenced.
// Main thread only.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/asset.h"

namespace mj {

using AssetLoader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file)>;

using AssetGenerator = std::function<std::shared_ptr<Asset>(std::string_view path)>;

// Called on every load request: kind, resource path, whether it gave an asset.
using ResourceRequestListener =
    std::function<void(std::string_view kind, std::string_view path, bool found)>;

class Resources {
  public:
    explicit Resources(std::filesystem::path contentRoot = {});

    void SetContentRoot(std::filesystem::path root) { root_ = std::move(root); }
    const std::filesystem::path& ContentRoot() const { return root_; }

    void RegisterKind(std::string kind, std::vector<std::string> extensions, AssetLoader loader);
    // A kind whose assets are made in code rather than read from files
    // (object templates): the generator gives the asset for a path, or none.
    void RegisterGenerator(std::string kind, AssetGenerator generator);
    bool HasKind(std::string_view kind) const;

    // The file a resource path resolves to, or none. For a generated kind, the
    // path itself when the generator knows it.
    std::optional<std::filesystem::path> Resolve(std::string_view kind,
                                                 std::string_view path) const;

    // The other way: the resource path of a kind that resolves to this file
    // (one under the content root with one of the kind's extensions), or none.
    std::optional<std::string> PathOf(std::string_view kind,
                                      const std::filesystem::path& file) const;

    std::shared_ptr<Asset> LoadKind(std::string_view kind, std::string_view path);

    template <class T>
    std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadKind(T::KIND, path));
    }

    // Drops the cache's hold on an asset; it is freed once no holder is left.
    void Unload(const std::shared_ptr<Asset>& asset);
    // Drops every cached asset that only the cache still holds.
    void ReleaseUnreferenced();

    size_t CachedCount() const { return cache_.size(); }
    // The resource paths of the cached assets of a kind, in path order; with
    // `keep`, only those of the assets it keeps.
    std::vector<std::string> LoadedPaths(
        std::string_view kind, const std::function<bool(const Asset&)>& keep = nullptr) const;

    // Each cached asset of a kind, in path order.
    void ForEachLoaded(std::string_view kind, const std::function<void(const Asset&)>& visit) const;

    void SetRequestListener(ResourceRequestListener listener) { listener_ = std::move(listener); }

  private:
    struct Kind {
        std::vector<std::string> extensions;
        AssetLoader loader;
        AssetGenerator generator;
    };
    std::filesystem::path root_;
    std::map<std::string, Kind, std::less<>> kinds_;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<Asset>> cache_;
    ResourceRequestListener listener_;
};

}  // namespace mj
