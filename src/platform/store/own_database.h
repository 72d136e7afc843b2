#pragma once
// A SQLite file of this game's own: marked in its header with an application
// id and a schema version, in UTF-8, and holding one table of a known shape
// and nothing else. The preference store and the local leaderboard each keep
// one.
//
// Opening checks all of that (a whole, writable database header, a length
// that matches it, integrity, the marks, the table, no other objects) before
// anything is written, so a file that is turned away is left as it was for
// the caller to move aside. The checks run while holding the file's write
// lock, so a file another process is making is never mistaken for a blank
// one. An empty database, or a missing file when asked to create one,
// becomes a fresh file of the kind. The file runs with write-ahead logging,
// full synchronous commits and SQLite's defensive settings (a file is data:
// its schema never runs code of its own).
//
// Only a file that is not one of ours counts as damaged. A full disk, a lock
// held by another process or a file that can be read but not written are
// reported as such: the file is fine and must stay where it is.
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

// Another process holding the file gets this long to let go.
constexpr int BUSY_TIMEOUT_MS = 500;

// Why a file could not be used.
enum class DbTrouble {
    NONE,
    DAMAGED,    // not a file of ours (or no longer one): move it aside
    DISK_FULL,  // no room to write; the file is fine
    BUSY,       // another process holds it locked; the file is fine
    OTHER,      // cannot be opened for another reason; leave it alone
};

// Classifies the error of the last call on db that returned rc.
DbTrouble TroubleOf(sqlite3* db, int rc);

struct OwnDatabase {
    DbPtr db;              // none when `trouble` says why
    bool writable = true;  // false: opened for reading only, `why` says why
    DbTrouble trouble = DbTrouble::NONE;
    std::string why;
};

// SQLite's message for the last error on db, with its extended code.
std::string ErrorOf(sqlite3* db);

// Whether db holds a table of that name (a blank file read without writing
// has none).
bool HasTable(sqlite3* db, const char* table);

// Opens file as one of `kind`, for writing when it can be written, else for
// reading (writable false). With readOnly, never asks for write access.
OwnDatabase OpenOwnDatabase(const std::filesystem::path& file, const OwnDatabaseKind& kind,
                            bool create, bool readOnly = false);

}  // namespace mj
