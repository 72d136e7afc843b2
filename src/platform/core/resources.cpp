/*
 * Maps a kind and an extensionless path to a shared asset. LoadKind answers from the cache first,
 * then asks the kind's generator, or else has Resolve find a file for the kind's loader and caches
 * what the loader makes. PathOf goes the other way through the same extension list. A kind must be
 * registered before it can load; registering it again or changing the root leaves cached assets in
 * place.
 */
#include "platform/core/resources.h"

#include <system_error>

namespace mj {

Resources::Resources(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}

void Resources::RegisterKind(std::string kind, std::vector<std::string> extensions,
                             AssetLoader loader) {
    // Replaces whatever was registered under this name. The empty generator is what marks the kind
    // as read from files.
    kinds_[std::move(kind)] = Kind{std::move(extensions), std::move(loader), {}};
}

void Resources::RegisterGenerator(std::string kind, AssetGenerator generator) {
    kinds_[std::move(kind)] = Kind{{}, {}, std::move(generator)};
}

bool Resources::HasKind(std::string_view kind) const {
    return kinds_.find(kind) != kinds_.end();
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view kind,
                                                        std::string_view path) const {
    auto it = kinds_.find(kind);
    if (it == kinds_.end() || path.empty()) return std::nullopt;
    if (it->second.generator) {
        // The generator runs only to learn whether it knows the path; its asset is dropped here.
        if (it->second.generator(path)) return std::filesystem::path(path);
        return std::nullopt;
    }
    // A resource path is always relative to the content root; one that tries to
    // climb out of it (or is absolute) resolves to nothing.
    std::filesystem::path rel(path);
    if (rel.is_absolute()) return std::nullopt;
    // Whole components are compared, so "a..b" passes, while "GUI/../x" is refused even though it
    // would stay inside the root.
    for (auto& part : rel) {
        if (part == "..") return std::nullopt;
    }
    for (auto& ext : it->second.extensions) {
        // Appending, rather than replacing an extension, keeps dots in the name: "a/b.c" with
        // ".png" gives "a/b.c.png".
        std::filesystem::path file = root_ / (std::string(path) + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::PathOf(std::string_view kind,
                                             const std::filesystem::path& file) const {
    auto it = kinds_.find(kind);
    if (it == kinds_.end() || it->second.generator || root_.empty()) return std::nullopt;
    // A model names its pictures from its own folder ("../../Texture/x.png").
    const std::filesystem::path rel =
        file.lexically_normal().lexically_relative(root_.lexically_normal());
    // Empty means no relative path exists, ".." a file outside the root, and "." the root itself.
    if (rel.empty() || *rel.begin() == ".." || *rel.begin() == ".") return std::nullopt;
    const std::string name = rel.generic_string();
    for (const auto& ext : it->second.extensions)
        if (name.size() > ext.size() &&
            name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
            return name.substr(0, name.size() - ext.size());
    return std::nullopt;
}

std::shared_ptr<Asset> Resources::LoadKind(std::string_view kind, std::string_view path) {
    auto key = std::make_pair(std::string(kind), std::string(path));
    if (auto hit = cache_.find(key); hit != cache_.end()) {
        if (listener_) listener_(kind, path, true);
        return hit->second;
    }
    std::shared_ptr<Asset> asset;
    auto kit = kinds_.find(kind);
    if (kit != kinds_.end() && kit->second.generator) {
        // Generated assets are owned by their registry; nothing to cache.
        asset = kit->second.generator(path);
        if (listener_) listener_(kind, path, asset != nullptr);
        return asset;
    }
    // Generated kinds have returned above, so a resolved file proves the kind is registered and
    // the lookup below cannot miss.
    if (auto file = Resolve(kind, path)) {
        auto& k = kinds_.find(kind)->second;
        asset = k.loader(*file);
        // A failed load is not cached, so the next request tries the file again.
        if (asset) {
            asset->SetPath(std::string(path));
            cache_.emplace(std::move(key), asset);
        }
    }
    if (listener_) listener_(kind, path, asset != nullptr);
    return asset;
}

std::vector<std::string> Resources::LoadedPaths(
    std::string_view kind, const std::function<bool(const Asset&)>& keep) const {
    std::vector<std::string> paths;
    for (const auto& [key, asset] : cache_)
        if (key.first == kind && (!keep || (asset && keep(*asset)))) paths.push_back(key.second);
    return paths;
}

void Resources::ForEachLoaded(std::string_view kind,
                              const std::function<void(const Asset&)>& visit) const {
    // visit must not unload assets: erasing the entry being visited would invalidate this loop's
    // iterator.
    for (const auto& [key, asset] : cache_)
        if (key.first == kind && asset) visit(*asset);
}

void Resources::Unload(const std::shared_ptr<Asset>& asset) {
    if (!asset) return;
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->second == asset) {
            cache_.erase(it);
            return;
        }
    }
}

void Resources::ReleaseUnreferenced() {
    // This is a single pass in key order. An asset also held by a later cached asset still counts
    // two holders when it is reached, so it stays until the next call even if that holder is
    // erased.
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.use_count() == 1)
            it = cache_.erase(it);
        else
            ++it;
    }
}

}  // namespace mj
