#pragma once
// Where a windowed run's log goes. A player who starts the game from a
// terminal sees only what is wrong for them (no sound card, a save that
// cannot be written, missing content); every line also goes to the log file
// in the data folder (the last run's only), and with --verbose to stderr too.
#include <filesystem>
#include <fstream>
#include <string_view>

// True for a log line that tells the player something is wrong for them.
bool IsForThePlayer(std::string_view line);

class RunLog {
  public:
    RunLog(const std::filesystem::path& file, bool verbose);
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

  private:
    std::ofstream file_;
    int sink_ = 0;
    bool verbose_;
};
