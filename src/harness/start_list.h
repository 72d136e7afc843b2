#pragma once
// The files a windowed start loaded before its title was shown, kept for
// the next start: checking a sound clip at load (its pages and decoder
// headers) and decoding a picture at its first draw take a while each, and
// a start that knows which it will need does that work on a worker while
// its window opens (AudioClip::CheckAhead, DecodeTexturesAhead).
// The list is a cache, in the user's cache folder beside the kept programs:
// one "<kind> <resource path>" a line. A missing list is a first start; a
// line that is no kind and resource path is logged and skipped; a path the
// game no longer loads costs one look, and the next start's list leaves it
// out.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Resource paths by asset kind ("clip", "picture", ...), each in the order kept.
using StartList = std::map<std::string, std::vector<std::string>>;

namespace mj {
class Resources;
}

// Where the list is kept; empty when there is no cache folder.
std::filesystem::path StartListFile();

StartList ReadStartList(const std::filesystem::path& file);
// Logs, and keeps the old list, when it cannot be written.
void WriteStartList(const std::filesystem::path& file, const StartList& list);

// The files of one kind of the list, as the content resolves them now; a
// path it no longer holds is logged and skipped.
std::vector<std::filesystem::path> StartFiles(const StartList& list, const std::string& kind,
                                              const mj::Resources& resources);
