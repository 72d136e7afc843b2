/*
 * Reads the manifest with the statement reader the sources use, accepting one positional path and
 * no keys per line, and keeps the file's order.
 */
#include "manifest.h"

#include "source_reader.h"

namespace picgen {

std::vector<ManifestEntry> ReadManifest(const std::string& file) {
    std::vector<ManifestEntry> out;
    for (const Statement& s : ReadSource(file)) {
        if ((s.word != "picture" && s.word != "texture") || s.positional.size() != 1 ||
            !s.keys.empty())
            s.Fail("a manifest line is 'picture <path>' or 'texture <path>'");
        out.push_back({s.word, s.positional[0]});
    }
    return out;
}

}  // namespace picgen
