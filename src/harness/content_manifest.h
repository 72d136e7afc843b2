#pragma once
// The content manifest: every resource path the game loads, one a line,
// "<kind> <resource path>", '#' comments. Kinds: picture, texture, clip,
// model, template. The build copies content/manifest/*.txt into the
// content folder's manifest/ so a built game can check itself.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

struct ManifestEntry {
    std::string kind;
    std::string path;
    std::string file;  // manifest file it came from
    int line = 0;
};

struct ManifestError {
    std::string message;  // names the file and line
};

// Reads every *.txt of a folder, in name order.
std::variant<std::vector<ManifestEntry>, ManifestError> ReadManifest(
    const std::filesystem::path& dir);

// The engine's resource kind for a manifest kind ("model" -> "mesh").
std::string ResourceKindOf(const std::string& manifestKind);
