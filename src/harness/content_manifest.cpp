/*
 * Reads the manifest folder into one flat list of entries, each with the file and line it came
 * from. Reading stops at the first line that breaks the format, and the caller gets that error in
 * place of the entries read so far.
 */
#include "harness/content_manifest.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

const char* const KINDS[] = {"picture", "texture", "clip", "model", "template"};

}  // namespace

std::string ResourceKindOf(const std::string& manifestKind) {
    return manifestKind == "model" ? "mesh" : manifestKind;
}

std::variant<std::vector<ManifestEntry>, ManifestError> ReadManifest(
    const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return ManifestError{"no manifest folder at " + dir.string()};
    std::vector<std::filesystem::path> files;
    for (auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    // Directory order is unspecified; sorting keeps the entries and the first error the same on
    // each run.
    std::sort(files.begin(), files.end());
    if (files.empty()) return ManifestError{"no manifest files in " + dir.string()};
    std::vector<ManifestEntry> entries;
    for (auto& f : files) {
        std::ifstream in(f);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            // Counted before blank and comment lines are skipped, so the number matches the file.
            ++n;
            // A '#' cuts the line wherever it stands, so a path cannot hold one.
            if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
            std::istringstream words(line);
            std::string kind, path, extra;
            if (!(words >> kind)) continue;
            auto where = f.filename().string() + " line " + std::to_string(n);
            if (std::find(std::begin(KINDS), std::end(KINDS), kind) == std::end(KINDS))
                return ManifestError{where + ": unknown kind \"" + kind + "\""};
            if (!(words >> path)) return ManifestError{where + ": a resource path is missing"};
            if (words >> extra) return ManifestError{where + ": one kind and one path per line"};
            entries.push_back({kind, path, f.filename().string(), n});
        }
    }
    return entries;
}
