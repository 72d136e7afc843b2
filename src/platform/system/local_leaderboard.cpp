/*
 * Keeps one best score per board for a single local user in an SQLite file. The constructor opens
 * the file, and Authenticate signs in if it is usable; before that, loading gives an empty list
 * and reporting fails. ReportScore puts the value into unsaved, and Flush tries to write
 * everything waiting there in one transaction. LoadScores merges the stored row with unsaved, so a
 * score that could not be written yet still counts. Callbacks go through Answer and run later,
 * with results fixed at the time of the call.
 */
#include "platform/system/local_leaderboard.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/core/log.h"
#include "platform/store/damaged_file.h"
#include "platform/store/durable_sync.h"
#include "platform/store/own_database.h"
#include "platform/store/saving.h"

namespace mj {
namespace {

// PRAGMA application_id of a board file: "MJLB".
constexpr int APPLICATION_ID = 0x4d4a4c42;
constexpr int SCHEMA_VERSION = 1;

// The primary key allows one row per board and user, and it is the conflict that UPSERT_BEST
// relies on.
constexpr const char* CREATE_TABLE =
    "CREATE TABLE scores (board TEXT NOT NULL, user TEXT NOT NULL, value INTEGER NOT NULL, "
    "PRIMARY KEY (board, user)) STRICT, WITHOUT ROWID";

// Keeps the better of the stored and the reported value.
constexpr const char* UPSERT_BEST =
    "INSERT INTO scores (board, user, value) VALUES (?1, ?2, ?3) ON CONFLICT (board, user) "
    "DO UPDATE SET value = max(value, excluded.value)";

constexpr const char* SELECT_ONE = "SELECT value FROM scores WHERE board = ?1 AND user = ?2";
constexpr const char* SELECT_USER =
    "SELECT board, value FROM scores WHERE user = ?1 ORDER BY board";

// One prepared statement, finalized when it goes out of scope.
class Statement {
  public:
    // If preparing fails, stmt stays null and Step returns SQLITE_ERROR, so callers can check the
    // result of Step alone.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return stmt != nullptr; }
    Statement& Bind(int index, std::string_view text) {
        // A view with a null pointer would bind SQL NULL, so it is bound as empty text instead.
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's text need not outlive
        // the call.
        sqlite3_bind_text(stmt, index, text.data() != nullptr ? text.data() : "",
                          static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, int64_t value) {
        sqlite3_bind_int64(stmt, index, value);
        return *this;
    }
    int Step() { return stmt != nullptr ? sqlite3_step(stmt) : SQLITE_ERROR; }
    std::string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(stmt, column);
        // SQLite returns a null pointer for SQL NULL, which a std::string must not be built from.
        return text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    int64_t Int(int column) const { return sqlite3_column_int64(stmt, column); }

  private:
    sqlite3_stmt* stmt = nullptr;
};

constexpr OwnDatabaseKind BOARD_KIND{APPLICATION_ID, SCHEMA_VERSION, "board file", "scores",
                                     CREATE_TABLE};

}  // namespace

LocalLeaderboard::LocalLeaderboard(std::filesystem::path file)
    : file(std::move(file)), saving(std::make_unique<Saving>("leaderboard", this->file)) {
    // An error here is not checked; a missing folder shows up when the database is opened.
    std::error_code ec;
    if (this->file.has_parent_path())
        std::filesystem::create_directories(this->file.parent_path(), ec);
    OwnDatabase opened = OpenOwnDatabase(this->file, BOARD_KIND, true);
    if (opened.trouble == DbTrouble::DAMAGED) {
        auto aside = MoveDamagedFileAside(this->file);
        if (!aside) {
            Log("leaderboard: " + this->file.string() + " is not a usable board file (" +
                opened.why + ") and could not be moved aside; scores will not be kept");
            return;
        }
        Log("leaderboard: " + this->file.string() + " is not a usable board file (" + opened.why +
            "); moved it to " + aside->string() + " and starting with empty boards");
        // The new result must replace the old one before saving->Opened, which has no case of its
        // own for DAMAGED and would turn saves off.
        opened = OpenOwnDatabase(this->file, BOARD_KIND, true);
    }
    // Called before the second opening below: a result with a connection that cannot write and no
    // DISK_FULL would select OFF instead of PAUSED, and Flush would not try again.
    saving->Opened(opened);
    if (opened.trouble == DbTrouble::DISK_FULL) {
        // The scores are still there to read while there is no room to write.
        OwnDatabase reading = OpenOwnDatabase(this->file, BOARD_KIND, false, true);
        if (reading.db) opened = std::move(reading);
    }
    writable = opened.writable;
    // A blank file read while it cannot be written: nothing to read.
    if (opened.db && !writable && !HasTable(opened.db.get(), BOARD_KIND.table)) opened.db.reset();
    // From here the raw handle is owned by this object: Flush closes it when it swaps in a
    // writable one, and the destructor closes the last.
    db = opened.db.release();
    // Paused saves count as usable even without a connection, since scores can wait in unsaved
    // until Flush manages to open the file.
    usable = db != nullptr || saving->Current() == Saving::Mode::PAUSED;
}

LocalLeaderboard::~LocalLeaderboard() {
    sqlite3_close(db);
}

void LocalLeaderboard::Authenticate(DoneCallback done) {
    signedIn = usable;
    Answer([done = std::move(done), ok = signedIn] { done(ok); });
}

std::string LocalLeaderboard::LocalUserId() {
    return signedIn ? LOCAL_USER_ID : "";
}

// Gives nullopt both for a board without a score and for a failed read; only the failure is
// logged.
std::optional<int64_t> LocalLeaderboard::Stored(const std::string& boardId) {
    if (db == nullptr) return std::nullopt;
    Statement s(db, SELECT_ONE);
    s.Bind(1, boardId).Bind(2, LOCAL_USER_ID);
    int rc = s.Step();
    if (rc == SQLITE_ROW) return s.Int(0);
    if (rc != SQLITE_DONE) Log("leaderboard: could not read board " + boardId + ": " + ErrorOf(db));
    return std::nullopt;
}

void LocalLeaderboard::LoadScores(const std::string& boardId, ScoresCallback done) {
    std::vector<LeaderboardScore> scores;
    if (signedIn) {
        std::optional<int64_t> best = Stored(boardId);
        // The waiting score may be better or worse than the stored one: 50 stored and 80 waiting
        // gives 80. With nothing stored, the waiting value is used as it is.
        if (auto it = unsaved.find(boardId); it != unsaved.end())
            best = std::max(best.value_or(it->second), it->second);
        if (best) scores.push_back({LOCAL_USER_ID, boardId, *best});
    }
    Answer([done = std::move(done), scores = std::move(scores)] { done(scores); });
}

void LocalLeaderboard::ReportScore(int64_t value, const std::string& boardId, DoneCallback done) {
    bool ok = false;
    if (signedIn && !boardId.empty()) {
        // try_emplace leaves an existing entry alone, so the better value is chosen by hand: with
        // 70 waiting, a report of 50 keeps 70 and one of 90 replaces it.
        auto [it, fresh] = unsaved.try_emplace(boardId, value);
        if (!fresh) it->second = std::max(it->second, value);
        Flush(boardId);
        // True even when Flush could not write, because the score is then still held in unsaved.
        ok = true;
    }
    Answer([done = std::move(done), ok] { done(ok); });
}

// Writes all waiting scores, not just this board's; boardId only names the write in the log. On
// every early return unsaved is kept, so a later report retries it.
void LocalLeaderboard::Flush(const std::string& boardId) {
    if (!saving->Tries()) return;
    if (!writable) {
        // Saves were paused at start: the file may take writes now.
        OwnDatabase opened = OpenOwnDatabase(file, BOARD_KIND, true);
        if (!opened.db || !opened.writable) return;
        // The old handle, if there is one, could only read. It is closed once the writable one is
        // at hand, so a failed attempt leaves reading as it was.
        sqlite3_close(db);
        db = opened.db.release();
        writable = true;
    }
    // IMMEDIATE takes the write lock at once, so a file locked by another writer fails here,
    // before a row is written. The loop is then skipped and Commit reports the error.
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = unsaved.begin(); rc == SQLITE_OK && it != unsaved.end(); ++it) {
        Statement s(db, UPSERT_BEST);
        s.Bind(1, it->first).Bind(2, LOCAL_USER_ID).Bind(3, it->second);
        rc = s.Step();
        // SQLITE_DONE is how a finished INSERT reports success, but the loop and Commit both go on
        // only with SQLITE_OK.
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (!saving->Commit(db, rc, "board " + boardId)) return;
    // Reached only after the commit. The rows were written together, so either all of them leave
    // unsaved or none does.
    unsaved.clear();
}

void LocalLeaderboard::ShowBoards() {
    if (!signedIn) {
        Log("leaderboard: not signed in");
        return;
    }
    Statement s(db, SELECT_USER);
    s.Bind(1, LOCAL_USER_ID);
    int shown = 0;
    // A failed step ends the loop just as the end of the rows does.
    while (s.Step() == SQLITE_ROW) {
        Log("leaderboard: " + s.Text(0) + " " + std::to_string(s.Int(1)));
        ++shown;
    }
    if (shown == 0) Log("leaderboard: no scores yet");
}

}  // namespace mj
