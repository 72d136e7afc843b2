#pragma once
// For the scenario tests that read what a run wrote: a scratch folder to run
// the game in (game_process.h starts it), and readers for its trace and GUI
// dumps.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game_process.h"

// A fresh folder under the system's temporary folder, removed on destruction.
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& name);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Runs the game headless to its end inside `dir`, saves in <dir>/data.
mj::scenario::GameRun RunGameIn(const ScratchDir& dir, const std::vector<std::string>& args);

// Every line of a JSON Lines file.
std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file);
// A whole JSON file; null when it is missing or unreadable.
nlohmann::json ReadJson(const std::filesystem::path& file);
// Writes `text` to a file.
void WriteText(const std::filesystem::path& file, const std::string& text);
