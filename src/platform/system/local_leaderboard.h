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
// made. A file that is fine but cannot take a write is never moved: a full
// disk pauses saves, a read-only file is read and saves are off for the run
// (the preference store's rules, preference_store.h); reported scores wait in
// memory and count in LoadScores. When there is no file to use at all (locked
// by another program, cannot be made), sign-in fails. Answers come through the
// service's queue (leaderboard_service.h). Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "platform/system/leaderboard_service.h"

struct sqlite3;

namespace mj {

class Saving;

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
    // The player's best on boardId as the file holds it.
    std::optional<int64_t> Stored(const std::string& boardId);
    // Writes every score waiting in memory in one transaction.
    void Flush(const std::string& boardId);

    std::filesystem::path file;
    std::unique_ptr<Saving> saving;
    sqlite3* db = nullptr;
    bool writable = false;
    bool usable = false;
    bool signedIn = false;
    // Best scores reported this run that the file does not hold yet.
    std::map<std::string, int64_t> unsaved;
};

}  // namespace mj
