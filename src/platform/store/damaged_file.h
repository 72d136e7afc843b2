#pragma once
// Moves a file the store cannot use out of the way without losing it:
// "<file>" becomes "<file>.damaged-<n>" for the first n (from 1) whose name is
// free, and its "-wal", "-shm" and "-journal" companions follow it under the
// same new name, so the moved copy still opens as it was.
#include <filesystem>
#include <optional>

namespace mj {

// Returns the new path, or nullopt (with a log line) when the file could not be moved.
std::optional<std::filesystem::path> MoveDamagedFileAside(const std::filesystem::path& file);

}  // namespace mj
