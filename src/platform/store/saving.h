#pragma once
// Whether a file of ours takes writes this run, and the log lines that say
// so. A value that cannot be written is never dropped: its owner keeps it in
// memory, and with saves ON or PAUSED tries it again at the next write.
//   ON      writes go to the file.
//   PAUSED  the last write failed (a full disk, an I/O error); the next
//           write retries everything waiting.
//   OFF     the file cannot take writes this run (read-only, held by another
//           program, cannot be opened); values stay in memory until the end.
// One line when saves pause or go off, one when they resume; none per write.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/store/own_database.h"

namespace mj {

class Saving {
  public:
    enum class Mode { ON, PAUSED, OFF };

    // who begins every line ("preference store"); file is named in them.
    Saving(std::string who, std::filesystem::path file);

    Mode Current() const { return mode; }
    bool Tries() const { return mode != Mode::OFF; }
    const std::filesystem::path& File() const { return file; }

    // The file was opened (or not) with this outcome. A full disk pauses
    // saves; a file we may only read, a lock or any other trouble turns
    // them off. DAMAGED is the caller's to handle before this.
    void Opened(const OwnDatabase& opened);

    // A write of `what` failed with trouble (why is SQLite's message).
    void WriteFailed(DbTrouble trouble, std::string_view what, const std::string& why);

    // A write reached the disk: everything that was waiting is saved.
    void Saved();

    // Ends the transaction that writes `what`, given the result of its
    // statements: commits, and on any failure rolls back (no half-open
    // transaction may swallow the writes that follow) and reports it.
    // True when the write is on the disk (and synced where that is needed).
    bool Commit(sqlite3* db, int rc, std::string_view what);

  private:
    void Log(const std::string& text) const;

    std::string who;
    std::filesystem::path file;
    Mode mode = Mode::ON;
};

}  // namespace mj
