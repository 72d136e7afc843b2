/*
 * Gives each scenario test its own folder, runs the game to its end there, and reads back the JSON
 * it wrote.
 */
#include "game_run.h"

#include <unistd.h>

#include <fstream>

ScratchDir::ScratchDir(const std::string& name)
    : path_(std::filesystem::temp_directory_path() /
            ("mojitoss_" + name + "_" + std::to_string(::getpid()))) {
    // The process id keeps parallel test processes apart, but ids recur, so leftovers are cleared
    // first.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

mj::scenario::GameRun RunGameIn(const ScratchDir& dir, const std::vector<std::string>& args) {
    // Working in `dir` makes a relative argument such as "t.jsonl" land at dir / "t.jsonl"; -1
    // keeps the current user.
    mj::scenario::GameRun run = mj::scenario::StartGameWith(dir / "data", args, -1, dir.Path());
    run.Finish();
    return run;
}

std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    // Blank lines are skipped; a malformed one makes parse throw.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return nullptr;
    return nlohmann::json::parse(in, nullptr, false);
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}
