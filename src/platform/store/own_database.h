#pragma once
// A SQLite file of this game's own: marked in its header with an application
// id and a schema version, and holding one table of a known shape. The
// preference store and the local leaderboard each keep one.
//
// Opening checks all of that (a database header, integrity, the marks, the
// table) before anything is written, so a file that is turned away is left as
// it was for the caller to move aside; an empty database, or a missing file
// when asked to create one, becomes a fresh file of the kind. The file runs
// with write-ahead logging and full synchronous commits.
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

namespace mj {

struct OwnDatabaseKind {
    int applicationId;
    int version;
    const char* name;         // in messages: "unknown <name> version 3"
    const char* table;        // the one table
    const char* createTable;  // its CREATE TABLE statement, as SQLite keeps it
};

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

// Another instance holding the file gets this long to let go.
constexpr int BUSY_TIMEOUT_MS = 500;

// SQLite's message for the last error on db, with its extended code.
std::string ErrorOf(sqlite3* db);

// The open file, or none with `error` saying why it is not one of `kind`
// (or cannot be opened or made).
DbPtr OpenOwnDatabase(const std::filesystem::path& file, const OwnDatabaseKind& kind, bool create,
                      std::string& error);

}  // namespace mj
