// Contact sheets: every generated picture of a group laid out on one PNG, over a
// checkerboard so transparency shows, each with its resource path under it.
// Groups: English and Japanese screens, English and Japanese prize texts, the
// shared pictures and the textures. Pictures that cannot be read are named on
// stderr and shown as a red tile, so a sheet is always complete.
#pragma once

#include <string>
#include <vector>

#include "manifest.h"

namespace picgen {

// Writes <outDir>/<group>.png for every group; returns the number of pictures that
// could not be read.
int WriteContactSheets(const std::string& contentDir, const std::vector<ManifestEntry>& entries,
                       const std::string& outDir);

}  // namespace picgen
