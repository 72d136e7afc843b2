#include "harness/start_clips.h"

#include <unistd.h>

#include <fstream>

#include "harness/replace_file.h"
#include "platform/core/log.h"
#include "platform/render/program_cache.h"

namespace {

// More than the game loads at its start; the rest of a longer list is not read.
constexpr size_t MAX_CLIPS = 512;
constexpr size_t MAX_PATH = 200;

// A resource path as the game names them: relative, without a way up.
bool IsResourcePath(const std::string& line) {
    if (line.empty() || line.size() > MAX_PATH || line.front() == '/') return false;
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\') return false;
    for (const auto& part : std::filesystem::path(line))
        if (part == "..") return false;
    return true;
}

}  // namespace

std::filesystem::path StartClipsFile() {
    const std::filesystem::path programs = mj::ProgramCache::DefaultFolder();
    return programs.empty() ? programs : programs.parent_path() / "start-clips.txt";
}

std::vector<std::string> ReadStartClips(const std::filesystem::path& file) {
    std::vector<std::string> paths;
    std::ifstream in(file);
    std::string line;
    for (int number = 1; paths.size() < MAX_CLIPS && std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        if (!IsResourcePath(line)) {
            mj::Log("start clips: " + file.string() + " line " + std::to_string(number) +
                    " is no resource path; it is skipped");
            continue;
        }
        paths.push_back(line);
    }
    return paths;
}

void WriteStartClips(const std::filesystem::path& file, const std::vector<std::string>& paths) {
    std::string text =
        "# Clips the last start loaded before its title; checked ahead at the next.\n";
    for (const std::string& path : paths) text += path + '\n';
    // Games started at once share the cache: each writes beside it under a name of its own.
    const std::string part = ".part" + std::to_string(::getpid());
    if (const std::string error = ReplaceFile(file, text, part); !error.empty())
        mj::Log("start clips: " + error);
}
