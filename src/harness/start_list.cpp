/*
 * Keeps a text list of kinds and resource paths from one start to the next. ReadStartList turns
 * the file into a map from kind to paths, WriteStartList puts such a map back, and StartFiles
 * resolves one kind's paths to files. The order of paths within a kind survives the round trip. A
 * bad line or a path that no longer resolves is logged and left out, so a caller gets a shorter
 * list rather than an error.
 */
#include "harness/start_list.h"

#include <unistd.h>

#include <fstream>

#include "harness/replace_file.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/program_cache.h"

namespace {

// More than the game loads at its start; the rest of a longer list is not read.
constexpr size_t MAX_LINES = 1024;
constexpr size_t MAX_KIND = 32;
constexpr size_t MAX_PATH = 200;

// Lowercase letters only, so the space that ends a kind in the file can never be part of it.
bool IsKind(const std::string& word) {
    if (word.empty() || word.size() > MAX_KIND) return false;
    for (const char c : word)
        if (c < 'a' || c > 'z') return false;
    return true;
}

// A resource path as the game names them: relative, without a way up.
bool IsResourcePath(const std::string& line) {
    if (line.empty() || line.size() > MAX_PATH || line.front() == '/') return false;
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\') return false;
    // Whole parts are compared: "a/../b" is refused, while a name such as "a..b" passes.
    for (const auto& part : std::filesystem::path(line))
        if (part == "..") return false;
    return true;
}

}  // namespace

std::filesystem::path StartListFile() {
    const std::filesystem::path programs = mj::ProgramCache::DefaultFolder();
    return programs.empty() ? programs : programs.parent_path() / "start-list.txt";
}

StartList ReadStartList(const std::filesystem::path& file) {
    StartList list;
    std::ifstream in(file);
    std::string line;
    // Comments and skipped lines count towards the limit too, which keeps the number in the log
    // the file's own line number.
    for (size_t number = 1; number <= MAX_LINES && std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        // The first space splits the line, so a path may hold spaces itself: "clip a b.ogg" gives
        // "clip" and "a b.ogg". With no space the path stays empty, which IsResourcePath refuses.
        const size_t space = line.find(' ');
        const std::string kind = line.substr(0, space);
        const std::string path = space == std::string::npos ? "" : line.substr(space + 1);
        if (!IsKind(kind) || !IsResourcePath(path)) {
            mj::Log("start list: " + file.string() + " line " + std::to_string(number) +
                    " is no kind and resource path; it is skipped");
            continue;
        }
        list[kind].push_back(path);
    }
    return list;
}

void WriteStartList(const std::filesystem::path& file, const StartList& list) {
    std::string text = "# What the last start loaded before its title; read ahead at the next.\n";
    for (const auto& [kind, paths] : list)
        for (const std::string& path : paths) text += kind + ' ' + path + '\n';
    // Games started at once share the cache: each writes beside it under a name of its own.
    const std::string part = ".part" + std::to_string(::getpid());
    if (const std::string error = ReplaceFile(file, text, part); !error.empty())
        mj::Log("start list: " + error);
}

std::vector<std::filesystem::path> StartFiles(const StartList& list, const std::string& kind,
                                              const mj::Resources& resources) {
    std::vector<std::filesystem::path> files;
    auto listed = list.find(kind);
    if (listed == list.end()) return files;
    for (const std::string& path : listed->second) {
        if (auto file = resources.Resolve(kind, path))
            files.push_back(*file);
        else
            mj::Log("start list: " + kind + " " + path +
                    " is not in the content any more; it is skipped");
    }
    return files;
}
