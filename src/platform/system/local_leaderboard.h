#pragma once
// A leaderboard kept on this machine, in its own SQLite file (BOARDS_FILE_NAME
// in the data folder) beside the preference store rather than inside it: the
// store moves a file it does not recognise aside as a whole, so a table of
// ours in it would make a fresh store look foreign, and a damaged board file
// must not cost the player their settings (nor the other way round).
//
// There is one player, LOCAL_USER_ID. Sign-in succeeds whenever the file is
// usable. Reporting keeps the player's best value per board; loading gives the
// player's own entry (one score or none). A file that is not a board file of
// ours is moved aside (kept, never deleted) with a log line and a fresh one is
// made; when not even that works, sign-in fails. Answers come through the
// service's queue (leaderboard_service.h). Main thread only.
#include <filesystem>
#include <memory>

#include "platform/system/leaderboard_service.h"

struct sqlite3;

namespace mj {

inline constexpr const char* BOARDS_FILE_NAME = "boards.sqlite3";
inline constexpr const char* LOCAL_USER_ID = "local";

class LocalLeaderboard : public LeaderboardService {
  public:
    // Opens (or makes) the board file now, so a damaged one is reported at start.
    explicit LocalLeaderboard(std::filesystem::path file);
    ~LocalLeaderboard() override;
    LocalLeaderboard(const LocalLeaderboard&) = delete;
    LocalLeaderboard& operator=(const LocalLeaderboard&) = delete;

    void Authenticate(DoneCallback done) override;
    std::string LocalUserId() override;
    void LoadScores(const std::string& boardId, ScoresCallback done) override;
    void ReportScore(int64_t value, const std::string& boardId, DoneCallback done) override;
    // Writes one log line per board the player has a score on.
    void ShowBoards() override;

    bool IsOpen() const { return db != nullptr; }
    const std::filesystem::path& File() const { return file; }

  private:
    std::filesystem::path file;
    sqlite3* db = nullptr;
    bool signedIn = false;
};

}  // namespace mj
