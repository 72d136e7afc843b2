#pragma once
// Runs the real executable headless for the scenario tests and reads back
// what it wrote: the exit code and standard error of the run, its trace and
// its GUI dumps.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct GameRun {
    int exitCode = -1;
    std::string stderrText;
};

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

// Runs `mojitoss --headless --data-dir <dir>/data ARGS...` in `dir`.
GameRun RunGame(const ScratchDir& dir, const std::vector<std::string>& args);

// Every line of a JSON Lines file.
std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file);
// A whole JSON file; null when it is missing or unreadable.
nlohmann::json ReadJson(const std::filesystem::path& file);
// Writes `text` to a file.
void WriteText(const std::filesystem::path& file, const std::string& text);
