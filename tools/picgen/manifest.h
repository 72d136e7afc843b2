// The picture manifest: `<kind> <resource path>` lines (`picture` or `texture`),
// `#` comments. The generator makes exactly what it lists.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace picgen {

struct ManifestEntry {
    std::string kind;  // "picture" or "texture"
    std::string path;
};

// Throws SourceError ("file:line: ...") on a line of another form.
std::vector<ManifestEntry> ReadManifest(const std::string& file);

}  // namespace picgen
