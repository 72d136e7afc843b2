#include "platform/store/own_database.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace mj {
namespace {

constexpr size_t HEADER_SIZE = 100;

uint32_t BigEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

std::filesystem::path Companion(const std::filesystem::path& file, const char* suffix) {
    return std::filesystem::path(file.string() + suffix);
}

// A write-ahead log with frames in it holds part of the database: the main
// file alone may then be shorter than its header says.
bool HasWalContent(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(Companion(file, "-wal"), ec);
    return !ec && size > 0;
}

// Checked before SQLite sees the file. For a file that is not a database at
// all, SQLite would still open and rewrite a "-shm" lying next to it. A file
// cut short reads as valid to SQLite (the missing bytes read as zeros), and
// a file whose format bytes are unknown opens read-only for good: both count
// as damage here. An empty or missing file passes (it is made fresh).
std::string HeaderDamage(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size == 0) return "";
    static const char MAGIC[16] = "SQLite format 3";  // 15 letters and the final NUL
    unsigned char head[HEADER_SIZE] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (in.gcount() != sizeof head || std::memcmp(head, MAGIC, sizeof MAGIC) != 0)
        return "it is not a database file";
    uint32_t pageSize = BigEndian(head + 16, 2);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return "its header is damaged (page size " + std::to_string(pageSize) + ")";
    for (int at : {18, 19}) {
        if (head[at] != 1 && head[at] != 2)
            return "its header is damaged (format byte " + std::to_string(at) + " is " +
                   std::to_string(head[at]) + ")";
    }
    if (size % pageSize != 0)
        return "it was cut short (" + std::to_string(size) + " bytes is not a whole number of " +
               std::to_string(pageSize) + "-byte pages)";
    // The page count in the header is only kept when the two counters agree.
    const bool countValid = BigEndian(head + 24, 4) == BigEndian(head + 92, 4);
    const uint32_t pages = BigEndian(head + 28, 4);
    if (countValid && !HasWalContent(file) && size / pageSize < pages)
        return "it was cut short (" + std::to_string(size / pageSize) + " of the " +
               std::to_string(pages) + " pages its header counts)";
    return "";
}

// Why the file, or a new file or companion beside it, cannot be written; ""
// when it can. An access check, so root sees read-only mounts and immutable
// files as unwritable too.
std::string WhyUnwritable(const std::filesystem::path& file) {
    std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    if (access(dir.c_str(), W_OK) != 0)
        return "the folder " + dir.string() + " cannot be written: " + std::strerror(errno);
    std::error_code ec;
    if (std::filesystem::exists(file, ec) && access(file.c_str(), W_OK) != 0)
        return "the file cannot be written: " + std::string(std::strerror(errno));
    return "";
}

// A file: URI for path, with the characters a URI gives meaning to escaped.
std::string UriOf(const std::filesystem::path& file, const char* query) {
    std::string uri = "file:";
    for (unsigned char c : std::filesystem::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char HEX[] = "0123456789ABCDEF";
            uri += '%';
            uri += HEX[c >> 4];
            uri += HEX[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?" + query;
}

// Runs the checks and statements of one open, keeping the first failure.
struct Attempt {
    sqlite3* db = nullptr;
    DbTrouble trouble = DbTrouble::NONE;
    std::string why;

    bool Ok() const { return trouble == DbTrouble::NONE; }

    void Fail(DbTrouble t, std::string reason) {
        if (!Ok()) return;
        trouble = t;
        why = std::move(reason);
    }

    void FailFrom(int rc) { Fail(TroubleOf(db, rc), ErrorOf(db)); }

    // The first column of the first row of sql (with ?1 bound to param when
    // given) as text, "" when there is none.
    std::string Query(const char* sql, const char* param = nullptr) {
        std::string result;
        if (!Ok()) return result;
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            FailFrom(rc);
            return result;
        }
        if (param) sqlite3_bind_text(stmt, 1, param, -1, SQLITE_STATIC);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            if (const unsigned char* text = sqlite3_column_text(stmt, 0))
                result = reinterpret_cast<const char*>(text);
        } else if (rc != SQLITE_DONE) {
            FailFrom(rc);
        }
        sqlite3_finalize(stmt);
        return result;
    }

    void Exec(const std::string& sql) {
        if (!Ok()) return;
        int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) FailFrom(rc);
    }
};

// Decides whether the open file is blank, ours or foreign, and makes a blank
// one ours when it may write. Holds the write lock (or, reading only, a read
// transaction) throughout, so another process making the file cannot be
// caught half way.
void CheckAndClaim(Attempt& s, const OwnDatabaseKind& kind, bool write) {
    s.Exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
    std::string encoding = s.Query("PRAGMA encoding");
    std::string check = s.Query("PRAGMA integrity_check");
    std::string appId = s.Query("PRAGMA application_id");
    std::string version = s.Query("PRAGMA user_version");
    std::string objects = s.Query("SELECT count(*) FROM sqlite_schema");
    std::string tableSql =
        s.Query("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1", kind.table);
    std::string others = s.Query(
        "SELECT group_concat(type || ' ' || name, ', ') FROM sqlite_schema "
        "WHERE NOT (type = 'table' AND name = ?1)",
        kind.table);
    if (!s.Ok()) return;

    const std::string table = kind.table;
    const bool blank = appId == "0" && version == "0" && objects == "0";
    if (check != "ok") {
        s.Fail(DbTrouble::DAMAGED, "integrity check failed: " + check);
    } else if (encoding != "UTF-8") {
        s.Fail(DbTrouble::DAMAGED, "its text is in " + encoding + ", not UTF-8");
    } else if (!blank && appId != std::to_string(kind.applicationId)) {
        s.Fail(DbTrouble::DAMAGED, "it holds another program's data, application id " + appId);
    } else if (!blank && version != std::to_string(kind.version)) {
        s.Fail(DbTrouble::DAMAGED, std::string("unknown ") + kind.name + " version " + version);
    } else if (!blank && tableSql != kind.createTable) {
        s.Fail(DbTrouble::DAMAGED, tableSql.empty() ? "it has no " + table + " table"
                                                    : "its " + table + " table has other columns");
    } else if (!blank && !others.empty()) {
        s.Fail(DbTrouble::DAMAGED, "it holds objects the game did not make: " + others);
    }
    if (s.Ok() && blank && write) {
        s.Exec(std::string(kind.createTable) +
               "; PRAGMA application_id = " + std::to_string(kind.applicationId) +
               "; PRAGMA user_version = " + std::to_string(kind.version));
    }
    if (s.Ok()) {
        s.Exec("COMMIT");
    } else if (sqlite3_get_autocommit(s.db) == 0) {
        sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

// Before SQLite's first use in the process: each connection's page cache
// grows a page at a time as pages are read, instead of taking room for 20
// pages (about 87 KB) at once. These files are a few pages each.
void PageCachesGrowAsNeeded() {
    static const int done = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    (void)done;
}

// Open flags and settings shared by both ways of opening.
DbPtr Connect(const std::string& name, int flags, Attempt& s) {
    PageCachesGrowAsNeeded();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    DbPtr db(raw);
    s.db = raw;
    if (rc != SQLITE_OK) {
        if (raw != nullptr)
            s.FailFrom(rc);
        else
            s.Fail(DbTrouble::OTHER, "out of memory");
        return nullptr;
    }
    sqlite3_extended_result_codes(raw, 1);
    // Nothing is written to a file before it passes the checks, not even the
    // checkpoint SQLite makes on closing.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The file is data: its schema may not change what our statements do.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_busy_timeout(raw, BUSY_TIMEOUT_MS);
    return db;
}

OwnDatabase Result(DbPtr db, Attempt& s, bool writable, std::string why) {
    OwnDatabase out;
    if (!s.Ok()) {
        out.trouble = s.trouble;
        out.why = s.why;
        return out;
    }
    out.db = std::move(db);
    out.writable = writable;
    out.why = std::move(why);
    return out;
}

OwnDatabase OpenForReading(const std::filesystem::path& file, const OwnDatabaseKind& kind,
                           std::string why) {
    Attempt s;
    // With no log beside it the file is the whole database and no one can
    // change it under us: read it without the shared-memory file, which a
    // read-only folder or a full disk would not let SQLite make.
    const char* query = HasWalContent(file) ? "mode=ro" : "mode=ro&immutable=1";
    DbPtr db = Connect(UriOf(file, query), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, s);
    if (db) CheckAndClaim(s, kind, false);
    return Result(std::move(db), s, false, std::move(why));
}

}  // namespace

DbTrouble TroubleOf(sqlite3* db, int rc) {
    const int errnum = db != nullptr ? sqlite3_system_errno(db) : 0;
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return DbTrouble::BUSY;
        case SQLITE_FULL:
            return DbTrouble::DISK_FULL;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return DbTrouble::DAMAGED;
        default:
            break;
    }
    if (errnum == ENOSPC || errnum == EDQUOT) return DbTrouble::DISK_FULL;
    return DbTrouble::OTHER;
}

bool HasTable(sqlite3* db, const char* table) {
    sqlite3_stmt* stmt = nullptr;
    bool found = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE name = ?1", -1, &stmt,
                                    nullptr) == SQLITE_OK;
    if (found) {
        sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
        found = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
    return found;
}

std::string ErrorOf(sqlite3* db) {
    std::string message =
        std::string(sqlite3_errmsg(db)) + " (code " + std::to_string(sqlite3_extended_errcode(db));
    if (int errnum = sqlite3_system_errno(db); errnum != 0)
        message += ", " + std::string(std::strerror(errnum));
    return message + ")";
}

OwnDatabase OpenOwnDatabase(const std::filesystem::path& file, const OwnDatabaseKind& kind,
                            bool create, bool readOnly) {
    if (std::string damage = HeaderDamage(file); !damage.empty()) {
        OwnDatabase out;
        out.trouble = DbTrouble::DAMAGED;
        out.why = damage;
        return out;
    }
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    std::string unwritable = readOnly ? "opened for reading only" : WhyUnwritable(file);
    if (unwritable.empty()) {
        Attempt s;
        int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        DbPtr db = Connect(file.string(), flags, s);
        if (db && sqlite3_db_readonly(db.get(), "main") == 1) {
            unwritable = "the file cannot be written";
        } else if (db) {
            CheckAndClaim(s, kind, true);
            if (s.Ok() && s.Query("PRAGMA journal_mode = WAL") != "wal")
                s.Fail(DbTrouble::OTHER, "write-ahead logging is not available");
            s.Exec("PRAGMA synchronous = FULL");
            if (s.Ok()) sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            return Result(std::move(db), s, true, "");
        } else {
            return Result(nullptr, s, true, "");
        }
    }
    if (!exists) {
        OwnDatabase out;
        out.trouble = DbTrouble::OTHER;
        out.why = unwritable;
        return out;
    }
    return OpenForReading(file, kind, unwritable);
}

}  // namespace mj
