#include "platform/store/own_database.h"

#include <cstring>
#include <fstream>
#include <system_error>

namespace mj {
namespace {

// Runs sql (with ?1 bound to `param` when given) and returns the first
// column of its first row as text ("" when there is none). Fills error on
// failure.
std::string QueryText(sqlite3* db, const char* sql, std::string& error,
                      const char* param = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        error = ErrorOf(db);
        return result;
    }
    if (param) sqlite3_bind_text(stmt, 1, param, -1, SQLITE_STATIC);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        if (const unsigned char* text = sqlite3_column_text(stmt, 0)) {
            result = reinterpret_cast<const char*>(text);
        }
    } else if (rc != SQLITE_DONE) {
        error = ErrorOf(db);
    }
    sqlite3_finalize(stmt);
    return result;
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message != nullptr ? message : ErrorOf(db);
    sqlite3_free(message);
    return false;
}

// Checked before SQLite sees the file: for a file that is not a database at
// all, SQLite would still open and rewrite a "-shm" lying next to it. An
// empty or missing file passes (it is made fresh).
bool EmptyOrDatabase(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size == 0) return true;
    static const char MAGIC[16] = "SQLite format 3";  // 15 letters and the final NUL
    char head[sizeof MAGIC] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(head, sizeof head);
    return in.gcount() == sizeof head && std::memcmp(head, MAGIC, sizeof MAGIC) == 0;
}

}  // namespace

std::string ErrorOf(sqlite3* db) {
    return std::string(sqlite3_errmsg(db)) + " (code " +
           std::to_string(sqlite3_extended_errcode(db)) + ")";
}

DbPtr OpenOwnDatabase(const std::filesystem::path& file, const OwnDatabaseKind& kind, bool create,
                      std::string& error) {
    error.clear();
    if (!EmptyOrDatabase(file)) {
        error = "it is not a database file";
        return nullptr;
    }
    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        error = raw != nullptr ? ErrorOf(raw) : "out of memory";
        return nullptr;
    }
    sqlite3_extended_result_codes(raw, 1);
    // Nothing is written to a file before it passes the checks, not even the
    // checkpoint SQLite makes on closing.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(raw, BUSY_TIMEOUT_MS);
    if (sqlite3_db_readonly(raw, "main") == 1) {
        error = "the file cannot be written";
        return nullptr;
    }

    std::string check = QueryText(raw, "PRAGMA quick_check", error);
    if (!error.empty()) return nullptr;
    if (check != "ok") {
        error = "integrity check failed: " + check;
        return nullptr;
    }
    const std::string table = kind.table;
    std::string appId = QueryText(raw, "PRAGMA application_id", error);
    std::string version = QueryText(raw, "PRAGMA user_version", error);
    std::string tables = QueryText(raw, "SELECT count(*) FROM sqlite_schema", error);
    std::string tableSql = QueryText(
        raw, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1", error, kind.table);
    if (!error.empty()) return nullptr;

    bool blank = appId == "0" && version == "0" && tables == "0";
    if (!blank) {
        if (appId != std::to_string(kind.applicationId)) {
            error = "it holds another program's data, application id " + appId;
            return nullptr;
        }
        if (version != std::to_string(kind.version)) {
            error = std::string("unknown ") + kind.name + " version " + version;
            return nullptr;
        }
        if (tableSql != kind.createTable) {
            error = tableSql.empty() ? "it has no " + table + " table"
                                     : "its " + table + " table has other columns";
            return nullptr;
        }
    }

    if (QueryText(raw, "PRAGMA journal_mode = WAL", error) != "wal") {
        if (error.empty()) error = "write-ahead logging is not available";
        return nullptr;
    }
    if (!Exec(raw, "PRAGMA synchronous = FULL", error)) return nullptr;
    if (blank) {
        std::string init = std::string("BEGIN IMMEDIATE; ") + kind.createTable +
                           "; PRAGMA application_id = " + std::to_string(kind.applicationId) +
                           "; PRAGMA user_version = " + std::to_string(kind.version) + "; COMMIT";
        if (!Exec(raw, init.c_str(), error)) {
            std::string ignored;
            Exec(raw, "ROLLBACK", ignored);
            return nullptr;
        }
    }
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return db;
}

}  // namespace mj
