/*
 * Tracks whether a file takes writes and turns each change of that state into one log line. Opened
 * sets the starting mode from the result of opening the file. After that a writer runs its
 * statements inside a transaction and hands their result to Commit, which ends in either
 * WriteFailed or Saved. Those two move the mode between ON and PAUSED; neither leaves OFF.
 */
#include "platform/store/saving.h"

#include <sqlite3.h>

#include <utility>

#include "platform/core/log.h"
#include "platform/store/durable_sync.h"

namespace mj {

Saving::Saving(std::string who, std::filesystem::path file)
    : who(std::move(who)), file(std::move(file)) {}

void Saving::Log(const std::string& text) const {
    mj::Log(who + ": " + text);
}

void Saving::Opened(const OwnDatabase& opened) {
    const std::string name = file.string();
    if (opened.db && opened.writable) {
        mode = Mode::ON;
    } else if (opened.db || opened.trouble == DbTrouble::DISK_FULL) {
        // Either way the file is fine and stays as it is.
        if (opened.trouble == DbTrouble::DISK_FULL) {
            mode = Mode::PAUSED;
            Log("the disk is full, saves are paused (" + opened.why + "); " + name +
                " is left as it is, changes are kept in memory and saved at the next write "
                "once there is room");
        } else {
            mode = Mode::OFF;
            Log(name + " can be read but not written (" + opened.why +
                "); saves are off for this run, changes are kept in memory");
        }
    } else if (opened.trouble == DbTrouble::BUSY) {
        mode = Mode::OFF;
        Log(name + " is held locked by another program (" + opened.why +
            "); saves are off for this run, the file is left as it is");
    } else {
        mode = Mode::OFF;
        Log("cannot open or make " + name + " (" + opened.why +
            "); saves are off for this run, changes are kept in memory");
    }
}

void Saving::WriteFailed(DbTrouble trouble, std::string_view what, const std::string& why) {
    // Only the step from ON to PAUSED logs, so a row of failing retries gives one line, and OFF is
    // not turned into PAUSED.
    if (mode != Mode::ON) return;
    mode = Mode::PAUSED;
    const std::string head =
        trouble == DbTrouble::DISK_FULL ? "the disk is full, saves are paused" : "saves are paused";
    Log(head + " (could not save " + std::string(what) + " to " + file.string() + ": " + why +
        "); changes are kept in memory and saved at the next write");
}

bool Saving::Commit(sqlite3* db, int rc, std::string_view what) {
    // COMMIT runs only for SQLITE_OK, so a caller must turn a statement's SQLITE_DONE into
    // SQLITE_OK first, or good rows are rolled back.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // Both are read before the ROLLBACK, which runs on the same connection and replaces its
        // last error.
        const std::string error = ErrorOf(db);
        const DbTrouble trouble = TroubleOf(db, rc);
        // Zero means a transaction is still open. After some errors, such as a full disk, SQLite
        // may have rolled back by itself, and a failed BEGIN opens none.
        if (sqlite3_get_autocommit(db) == 0)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        WriteFailed(trouble, what, error);
        return false;
    }
    Saved();
    SyncDurableWrites();
    return true;
}

void Saving::Saved() {
    if (mode != Mode::PAUSED) return;
    mode = Mode::ON;
    Log("saves resumed: " + file.string() + " holds every change again");
}

}  // namespace mj
