#pragma once
// The sound clips a windowed start loaded before its title was shown, kept
// for the next start: checking a clip at load (its pages and decoder
// headers) takes a while each, and a start that knows which it will load
// checks them on a worker while its window opens (AudioClip::CheckAhead).
// The list is a cache, in the user's cache folder beside the kept programs:
// one resource path a line. A missing list is a first start; a line that is
// no resource path is logged and skipped; a path the game no longer loads
// costs one check, and the next start's list leaves it out.
#include <filesystem>
#include <string>
#include <vector>

// Where the list is kept; empty when there is no cache folder.
std::filesystem::path StartClipsFile();

std::vector<std::string> ReadStartClips(const std::filesystem::path& file);
// Logs, and keeps the old list, when it cannot be written.
void WriteStartClips(const std::filesystem::path& file, const std::vector<std::string>& paths);
