#include "platform/system/local_leaderboard.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/core/log.h"
#include "platform/store/damaged_file.h"

namespace mj {
namespace {

// PRAGMA application_id of a board file: "MJLB".
constexpr int APPLICATION_ID = 0x4d4a4c42;
constexpr int SCHEMA_VERSION = 1;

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

constexpr int BUSY_TIMEOUT_MS = 500;

std::string ErrorOf(sqlite3* db) {
    return std::string(sqlite3_errmsg(db)) + " (code " +
           std::to_string(sqlite3_extended_errcode(db)) + ")";
}

// One prepared statement, finalized when it goes out of scope.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return stmt != nullptr; }
    Statement& Bind(int index, std::string_view text) {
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
        return text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    int64_t Int(int column) const { return sqlite3_column_int64(stmt, column); }

  private:
    sqlite3_stmt* stmt = nullptr;
};

// The first column of the first row, "" when there is none; none on error.
std::optional<std::string> Scalar(sqlite3* db, const char* sql) {
    Statement s(db, sql);
    int rc = s.Step();
    if (rc == SQLITE_ROW) return s.Text(0);
    if (rc == SQLITE_DONE) return std::string();
    return std::nullopt;
}

// SQLite would open a file of any content and may rewrite a "-shm" beside it,
// so anything without a database header is turned away before SQLite sees it.
bool LooksLikeDatabase(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::file_size(file, ec) == 0 || ec) return true;  // empty: fresh
    static const char MAGIC[16] = "SQLite format 3";
    char head[sizeof MAGIC] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(head, sizeof head);
    return in.gcount() == sizeof head && std::memcmp(head, MAGIC, sizeof MAGIC) == 0;
}

// Opens file as a board file of ours, making one in an empty or missing file.
// On failure returns none and says why.
sqlite3* Connect(const std::filesystem::path& file, std::string& why) {
    if (!LooksLikeDatabase(file)) {
        why = "it is not a database file";
        return nullptr;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        why = db != nullptr ? ErrorOf(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    auto fail = [&](std::string reason) -> sqlite3* {
        why = std::move(reason);
        sqlite3_close(db);
        return nullptr;
    };
    auto check = Scalar(db, "PRAGMA quick_check");
    if (!check) return fail(ErrorOf(db));
    if (*check != "ok") return fail("integrity check failed: " + *check);
    auto appId = Scalar(db, "PRAGMA application_id");
    auto version = Scalar(db, "PRAGMA user_version");
    auto tables = Scalar(db, "SELECT count(*) FROM sqlite_schema");
    auto tableSql =
        Scalar(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'scores'");
    if (!appId || !version || !tables || !tableSql) return fail(ErrorOf(db));

    bool blank = *appId == "0" && *version == "0" && *tables == "0";
    if (!blank) {
        if (*appId != std::to_string(APPLICATION_ID))
            return fail("it holds another program's data, application id " + *appId);
        if (*version != std::to_string(SCHEMA_VERSION))
            return fail("unknown board file version " + *version);
        if (*tableSql != CREATE_TABLE) return fail("its scores table has other columns");
    }
    if (Scalar(db, "PRAGMA journal_mode = WAL").value_or("") != "wal")
        return fail("write-ahead logging is not available");
    if (!Scalar(db, "PRAGMA synchronous = FULL")) return fail(ErrorOf(db));
    if (blank) {
        std::string init = std::string("BEGIN IMMEDIATE; ") + CREATE_TABLE +
                           "; PRAGMA application_id = " + std::to_string(APPLICATION_ID) +
                           "; PRAGMA user_version = " + std::to_string(SCHEMA_VERSION) + "; COMMIT";
        char* message = nullptr;
        if (sqlite3_exec(db, init.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string reason = message != nullptr ? message : ErrorOf(db);
            sqlite3_free(message);
            return fail(reason);
        }
    }
    return db;
}

}  // namespace

LocalLeaderboard::LocalLeaderboard(std::filesystem::path file) : file(std::move(file)) {
    std::error_code ec;
    if (this->file.has_parent_path())
        std::filesystem::create_directories(this->file.parent_path(), ec);
    std::string why;
    db = Connect(this->file, why);
    if (db == nullptr && std::filesystem::exists(std::filesystem::symlink_status(this->file, ec))) {
        auto aside = MoveDamagedFileAside(this->file);
        if (!aside) {
            Log("leaderboard: " + this->file.string() + " is not a usable board file (" + why +
                ") and could not be moved aside; scores will not be kept");
            return;
        }
        Log("leaderboard: " + this->file.string() + " is not a usable board file (" + why +
            "); moved it to " + aside->string() + " and starting with empty boards");
        db = Connect(this->file, why);
    }
    if (db == nullptr)
        Log("leaderboard: cannot make a board file at " + this->file.string() + ": " + why +
            "; scores will not be kept");
}

LocalLeaderboard::~LocalLeaderboard() {
    sqlite3_close(db);
}

void LocalLeaderboard::Authenticate(DoneCallback done) {
    signedIn = db != nullptr;
    Answer([done = std::move(done), ok = signedIn] { done(ok); });
}

std::string LocalLeaderboard::LocalUserId() {
    return signedIn ? LOCAL_USER_ID : "";
}

void LocalLeaderboard::LoadScores(const std::string& boardId, ScoresCallback done) {
    std::vector<LeaderboardScore> scores;
    if (signedIn) {
        Statement s(db, SELECT_ONE);
        s.Bind(1, boardId).Bind(2, LOCAL_USER_ID);
        int rc = s.Step();
        if (rc == SQLITE_ROW)
            scores.push_back({LOCAL_USER_ID, boardId, s.Int(0)});
        else if (rc != SQLITE_DONE)
            Log("leaderboard: could not read board " + boardId + ": " + ErrorOf(db));
    }
    Answer([done = std::move(done), scores = std::move(scores)] { done(scores); });
}

void LocalLeaderboard::ReportScore(int64_t value, const std::string& boardId, DoneCallback done) {
    bool ok = false;
    if (signedIn && !boardId.empty()) {
        Statement s(db, UPSERT_BEST);
        s.Bind(1, boardId).Bind(2, LOCAL_USER_ID).Bind(3, value);
        ok = s.Step() == SQLITE_DONE;
        if (!ok) Log("leaderboard: could not record on board " + boardId + ": " + ErrorOf(db));
    }
    Answer([done = std::move(done), ok] { done(ok); });
}

void LocalLeaderboard::ShowBoards() {
    if (!signedIn) {
        Log("leaderboard: not signed in");
        return;
    }
    Statement s(db, SELECT_USER);
    s.Bind(1, LOCAL_USER_ID);
    int shown = 0;
    while (s.Step() == SQLITE_ROW) {
        Log("leaderboard: " + s.Text(0) + " " + std::to_string(s.Int(1)));
        ++shown;
    }
    if (shown == 0) Log("leaderboard: no scores yet");
}

}  // namespace mj
