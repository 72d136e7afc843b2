#include "platform/store/preference_store.h"

#include <sqlite3.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "platform/core/log.h"
#include "platform/store/damaged_file.h"

namespace mj {
namespace {

// Marks the file as ours in its header (PRAGMA application_id): "MJPS".
constexpr int APPLICATION_ID = 0x4d4a5053;
constexpr int SCHEMA_VERSION = 1;

// One column per type, filled according to kind (the index of the value in
// PrefValue). STRICT keeps SQLite from converting text that looks numeric.
// Floats are kept as their 32-bit pattern: a REAL column would turn -0.0 into
// 0.0 and NaN into NULL.
constexpr const char* CREATE_TABLE =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "int_value INTEGER, float_bits INTEGER, text_value TEXT) STRICT, WITHOUT ROWID";

constexpr const char* UPSERT =
    "INSERT INTO prefs (key, kind, int_value, float_bits, text_value) "
    "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, "
    "int_value = excluded.int_value, float_bits = excluded.float_bits, "
    "text_value = excluded.text_value";

constexpr const char* SELECT =
    "SELECT kind, int_value, float_bits, text_value FROM prefs WHERE key = ?1";

// Another instance holding the file gets this long to let go.
constexpr int BUSY_TIMEOUT_MS = 500;

enum Column { KIND = 0, INT_VALUE = 1, FLOAT_BITS = 2, TEXT_VALUE = 3 };

constexpr int KIND_INT = 0;
constexpr int KIND_FLOAT = 1;
constexpr int KIND_STRING = 2;
static_assert(std::variant_size_v<PrefValue> == 3);
static_assert(std::is_same_v<std::variant_alternative_t<KIND_INT, PrefValue>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<KIND_FLOAT, PrefValue>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<KIND_STRING, PrefValue>, std::string>);

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

std::string ErrorOf(sqlite3* db) {
    return std::string(sqlite3_errmsg(db)) + " (code " +
           std::to_string(sqlite3_extended_errcode(db)) + ")";
}

// Runs sql and returns the first column of its first row as text ("" when
// there is none). Fills error on failure.
std::string QueryText(sqlite3* db, const char* sql, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        error = ErrorOf(db);
        return result;
    }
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

// A null data pointer would bind SQL NULL; an empty view must bind "".
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, text.data() != nullptr ? text.data() : "",
                      static_cast<int>(text.size()), SQLITE_STATIC);
}

// Checked before SQLite sees the file: for a file that is not a database at
// all, SQLite would still open and rewrite a "-shm" lying next to it.
bool HasDatabaseHeader(const std::filesystem::path& file) {
    static const char MAGIC[16] = "SQLite format 3";  // 15 letters and the final NUL
    char head[sizeof MAGIC] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(head, sizeof head);
    return in.gcount() == sizeof head && std::memcmp(head, MAGIC, sizeof MAGIC) == 0;
}

// Opens file and makes sure it is a store of ours (an empty database becomes
// one). Touches nothing in a file it rejects: nothing is written before the
// checks pass and the closing checkpoint is off until then.
DbPtr Connect(const std::filesystem::path& file, bool create, std::string& error) {
    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        error = raw != nullptr ? ErrorOf(raw) : "out of memory";
        return nullptr;
    }
    sqlite3_extended_result_codes(raw, 1);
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
    std::string appId = QueryText(raw, "PRAGMA application_id", error);
    std::string version = QueryText(raw, "PRAGMA user_version", error);
    std::string tables = QueryText(raw, "SELECT count(*) FROM sqlite_schema", error);
    std::string prefsSql = QueryText(
        raw, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", error);
    if (!error.empty()) return nullptr;

    bool blank = appId == "0" && version == "0" && tables == "0";
    if (!blank) {
        if (appId != std::to_string(APPLICATION_ID)) {
            error = "it holds another program's data, application id " + appId;
            return nullptr;
        }
        if (version != std::to_string(SCHEMA_VERSION)) {
            error = "unknown store version " + version;
            return nullptr;
        }
        if (prefsSql != CREATE_TABLE) {
            error =
                prefsSql.empty() ? "it has no prefs table" : "its prefs table has other columns";
            return nullptr;
        }
    }

    if (QueryText(raw, "PRAGMA journal_mode = WAL", error) != "wal") {
        if (error.empty()) error = "write-ahead logging is not available";
        return nullptr;
    }
    if (!Exec(raw, "PRAGMA synchronous = FULL", error)) return nullptr;
    if (blank) {
        std::string init = std::string("BEGIN IMMEDIATE; ") + CREATE_TABLE +
                           "; PRAGMA application_id = " + std::to_string(APPLICATION_ID) +
                           "; PRAGMA user_version = " + std::to_string(SCHEMA_VERSION) + "; COMMIT";
        if (!Exec(raw, init.c_str(), error)) {
            std::string ignored;
            Exec(raw, "ROLLBACK", ignored);
            return nullptr;
        }
    }
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return db;
}

}  // namespace

struct PreferenceStore::Statements {
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;
    ~Statements() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(select);
    }
};

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            Log("preference store: cannot create the folder " + file.parent_path().string() + ": " +
                ec.message());
            return nullptr;
        }
    }

    std::string error;
    DbPtr db;
    bool exists = std::filesystem::exists(std::filesystem::symlink_status(file, ec));
    if (exists) {
        std::uintmax_t size = std::filesystem::file_size(file, ec);
        if (!ec && size > 0 && !HasDatabaseHeader(file)) {
            error = "it is not a database file";
        } else {
            db = Connect(file, false, error);
        }
    }
    if (exists && !db) {
        std::optional<std::filesystem::path> aside = MoveDamagedFileAside(file);
        if (!aside) {
            Log("preference store: " + file.string() + " is not a usable store (" + error +
                ") and could not be moved aside; nothing will be saved");
            return nullptr;
        }
        Log("preference store: " + file.string() + " is not a usable store (" + error +
            "); moved it to " + aside->string() + " and starting with an empty store");
        error.clear();
    }
    if (!db) db = Connect(file, true, error);
    if (!db) {
        Log("preference store: cannot create a store at " + file.string() + ": " + error +
            "; nothing will be saved");
        return nullptr;
    }

    auto stmts = std::make_unique<Statements>();
    if (sqlite3_prepare_v3(db.get(), UPSERT, -1, SQLITE_PREPARE_PERSISTENT, &stmts->upsert,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db.get(), SELECT, -1, SQLITE_PREPARE_PERSISTENT, &stmts->select,
                           nullptr) != SQLITE_OK) {
        Log("preference store: cannot prepare statements for " + file.string() + ": " +
            ErrorOf(db.get()) + "; nothing will be saved");
        return nullptr;
    }
    return std::unique_ptr<PreferenceStore>(
        new PreferenceStore(file, db.release(), std::move(stmts)));
}

PreferenceStore::PreferenceStore(std::filesystem::path file, sqlite3* db,
                                 std::unique_ptr<Statements> stmts)
    : file(std::move(file)), db(db), stmts(std::move(stmts)) {}

PreferenceStore::~PreferenceStore() {
    stmts.reset();
    sqlite3_close(db);
}

sqlite3_stmt* PreferenceStore::FindRow(std::string_view key) {
    sqlite3_stmt* stmt = stmts->select;
    BindText(stmt, 1, key);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return stmt;
    if (rc != SQLITE_DONE) {
        Log("preference store: could not read \"" + std::string(key) + "\" from " + file.string() +
            ": " + ErrorOf(db) + "; using the default");
    }
    sqlite3_reset(stmt);
    return nullptr;
}

namespace {

// Reads the row FindRow found when it holds a value of the wanted kind.
bool RowHolds(sqlite3_stmt* row, int kind, int column, int sqliteType) {
    return row != nullptr && sqlite3_column_int(row, KIND) == kind &&
           sqlite3_column_type(row, column) == sqliteType;
}

}  // namespace

int PreferenceStore::GetInt(std::string_view key, int def) {
    sqlite3_stmt* row = FindRow(key);
    int result = def;
    if (RowHolds(row, KIND_INT, INT_VALUE, SQLITE_INTEGER)) {
        sqlite3_int64 v = sqlite3_column_int64(row, INT_VALUE);
        if (v >= INT_MIN && v <= INT_MAX) result = static_cast<int>(v);
    }
    if (row != nullptr) sqlite3_reset(row);
    return result;
}

float PreferenceStore::GetFloat(std::string_view key, float def) {
    sqlite3_stmt* row = FindRow(key);
    float result = def;
    if (RowHolds(row, KIND_FLOAT, FLOAT_BITS, SQLITE_INTEGER)) {
        sqlite3_int64 v = sqlite3_column_int64(row, FLOAT_BITS);
        if (v >= 0 && v <= UINT32_MAX) result = std::bit_cast<float>(static_cast<uint32_t>(v));
    }
    if (row != nullptr) sqlite3_reset(row);
    return result;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) {
    sqlite3_stmt* row = FindRow(key);
    std::string result(def);
    if (RowHolds(row, KIND_STRING, TEXT_VALUE, SQLITE_TEXT)) {
        const void* text = sqlite3_column_blob(row, TEXT_VALUE);
        int size = sqlite3_column_bytes(row, TEXT_VALUE);
        if (text != nullptr)
            result.assign(static_cast<const char*>(text), size_t(size));
        else
            result.clear();
    }
    if (row != nullptr) sqlite3_reset(row);
    return result;
}

bool PreferenceStore::HasKey(std::string_view key) {
    sqlite3_stmt* row = FindRow(key);
    if (row == nullptr) return false;
    sqlite3_reset(row);
    return true;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    Write(key, PrefValue(value));
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    Write(key, PrefValue(value));
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Write(key, PrefValue(std::string(value)));
}

void PreferenceStore::SetWriteListener(PrefWriteListener l) {
    listener = std::move(l);
}

void PreferenceStore::Write(std::string_view key, const PrefValue& value) {
    sqlite3_stmt* stmt = stmts->upsert;
    BindText(stmt, 1, key);
    sqlite3_bind_int(stmt, 2, static_cast<int>(value.index()));
    for (int i = 3; i <= 5; ++i) sqlite3_bind_null(stmt, i);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(stmt, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_int64(stmt, 4, std::bit_cast<uint32_t>(*f));
    } else {
        const std::string& s = std::get<std::string>(value);
        BindText(stmt, 5, s);
    }
    int rc = sqlite3_step(stmt);
    std::string error = rc == SQLITE_DONE ? "" : ErrorOf(db);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (!error.empty()) {
        // A failed statement normally rolls itself back; make sure no
        // half-open transaction swallows the writes that follow.
        if (sqlite3_get_autocommit(db) == 0)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        Log("preference store: could not save \"" + std::string(key) + "\" to " + file.string() +
            ": " + error + "; the value stays as it was");
        return;
    }
    if (listener) listener(key, value);
}

}  // namespace mj
