#pragma once
// Where the game keeps what it saves: $XDG_DATA_HOME/mojitoss, or
// ~/.local/share/mojitoss when that variable is unset, empty or relative
// (relative values are ignored, as the XDG base directory rules ask).
// Only computes the path; PreferenceStore::Open creates the folders.
#include <filesystem>

namespace mj {

inline constexpr const char* PREFS_FILE_NAME = "prefs.sqlite3";

std::filesystem::path DefaultDataDir();

// The same rule with the environment passed in (null means unset).
std::filesystem::path DataDirFrom(const char* xdgDataHome, const char* home);

}  // namespace mj
