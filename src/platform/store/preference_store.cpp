#include "platform/store/preference_store.h"

#include <sqlite3.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include "platform/core/log.h"
#include "platform/store/damaged_file.h"
#include "platform/store/own_database.h"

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

enum Column { KIND = 0, INT_VALUE = 1, FLOAT_BITS = 2, TEXT_VALUE = 3 };

constexpr int KIND_INT = 0;
constexpr int KIND_FLOAT = 1;
constexpr int KIND_STRING = 2;
static_assert(std::variant_size_v<PrefValue> == 3);
static_assert(std::is_same_v<std::variant_alternative_t<KIND_INT, PrefValue>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<KIND_FLOAT, PrefValue>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<KIND_STRING, PrefValue>, std::string>);

// A null data pointer would bind SQL NULL; an empty view must bind "".
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, text.data() != nullptr ? text.data() : "",
                      static_cast<int>(text.size()), SQLITE_STATIC);
}

constexpr OwnDatabaseKind STORE_KIND{APPLICATION_ID, SCHEMA_VERSION, "store", "prefs",
                                     CREATE_TABLE};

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
    if (exists) db = OpenOwnDatabase(file, STORE_KIND, false, error);
    if (exists && !db) {
        std::optional<std::filesystem::path> aside = MoveDamagedFileAside(file);
        if (!aside) {
            Log("preference store: " + file.string() + " is not a usable store (" + error +
                ") and could not be moved aside; nothing will be saved");
            return nullptr;
        }
        Log("preference store: " + file.string() + " is not a usable store (" + error +
            "); moved it to " + aside->string() + " and starting with an empty store");
    }
    if (!db) db = OpenOwnDatabase(file, STORE_KIND, true, error);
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
