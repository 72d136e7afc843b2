/*
 * Keeps typed values by key in one SQLite table, with an in-memory map of waiting values in front
 * of it. A setter puts its value in that map and calls Flush, which writes the whole map in one
 * transaction and empties it only once the commit succeeds. Getters look in the map first and then
 * run a prepared lookup, so a waiting value hides the stored one. Open may end with a writable
 * connection, a read-only one or none; without a writable one, Flush opens the file again before
 * it writes.
 */
#include "platform/store/preference_store.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/std_compat.h"
#include "platform/store/damaged_file.h"
#include "platform/store/durable_sync.h"
#include "platform/store/own_database.h"
#include "platform/store/saving.h"

namespace mj {
namespace {

// Marks the file as ours in its header (PRAGMA application_id): "MJPS".
constexpr int APPLICATION_ID = 0x4d4a5053;
// A file that is not blank and carries another version, or a table statement that differs from
// CREATE_TABLE, is reported as damaged, and Open then moves it aside. Changing either constant
// makes existing files start over empty unless something converts them first.
constexpr int SCHEMA_VERSION = 1;

// One column per type, filled according to kind (the index of the value in
// PrefValue). STRICT keeps SQLite from converting text that looks numeric.
// Floats are kept as their 32-bit pattern: a REAL column would turn -0.0 into
// 0.0 and NaN into NULL.
constexpr const char* CREATE_TABLE =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "int_value INTEGER, float_bits INTEGER, text_value TEXT) STRICT, WITHOUT ROWID";

// Replaces every value column, not just the one in use, so a key that changes type keeps nothing
// of its old value.
constexpr const char* UPSERT =
    "INSERT INTO prefs (key, kind, int_value, float_bits, text_value) "
    "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, "
    "int_value = excluded.int_value, float_bits = excluded.float_bits, "
    "text_value = excluded.text_value";

constexpr const char* SELECT =
    "SELECT kind, int_value, float_bits, text_value FROM prefs WHERE key = ?1";

// Positions in SELECT's column list; change the two together.
enum Column { KIND = 0, INT_VALUE = 1, FLOAT_BITS = 2, TEXT_VALUE = 3 };

// Flush stores the variant's index as the kind, so these numbers are part of the file format. The
// asserts stop a reordered PrefValue from giving old rows another meaning.
constexpr int KIND_INT = 0;
constexpr int KIND_FLOAT = 1;
constexpr int KIND_STRING = 2;
static_assert(std::variant_size_v<PrefValue> == 3);
static_assert(std::is_same_v<std::variant_alternative_t<KIND_INT, PrefValue>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<KIND_FLOAT, PrefValue>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<KIND_STRING, PrefValue>, std::string>);

// A null data pointer would bind SQL NULL; an empty view must bind "".
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_STATIC makes no copy: the text must stay alive and unchanged until the statement has
    // been stepped and its row read.
    sqlite3_bind_text(stmt, index, text.data() != nullptr ? text.data() : "",
                      static_cast<int>(text.size()), SQLITE_STATIC);
}

constexpr OwnDatabaseKind STORE_KIND{APPLICATION_ID, SCHEMA_VERSION, "store", "prefs",
                                     CREATE_TABLE};

}  // namespace

// A statement never prepared stays null, which sqlite3_finalize accepts; a read-only connection
// has no upsert.
struct PreferenceStore::Statements {
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;
    ~Statements() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(select);
    }
};

struct PreferenceStore::State {
    explicit State(const std::filesystem::path& file) : saving("preference store", file) {}
    // Statements go before the connection, because sqlite3_close refuses to close while any of
    // them is not finalized.
    ~State() {
        stmts.reset();
        db.reset();
    }

    // Takes the connection an open gave (if any) and prepares its statements.
    bool Adopt(OwnDatabase& opened, const std::filesystem::path& file) {
        stmts.reset();
        db = std::move(opened.db);
        writable = db && opened.writable;
        // Having no connection is not a failure: lookups then find no row, and values wait in
        // unsaved.
        if (!db) return true;
        if (!writable && !HasTable(db.get(), STORE_KIND.table)) {
            // A blank file read while it cannot be written: nothing to read.
            db.reset();
            return true;
        }
        auto s = std::make_unique<Statements>();
        // The upsert is prepared only for a writable connection, so Flush must check writable
        // before using it.
        if ((writable && sqlite3_prepare_v3(db.get(), UPSERT, -1, SQLITE_PREPARE_PERSISTENT,
                                            &s->upsert, nullptr) != SQLITE_OK) ||
            sqlite3_prepare_v3(db.get(), SELECT, -1, SQLITE_PREPARE_PERSISTENT, &s->select,
                               nullptr) != SQLITE_OK) {
            Log("preference store: cannot prepare statements for " + file.string() + ": " +
                ErrorOf(db.get()));
            db.reset();
            writable = false;
            return false;
        }
        stmts = std::move(s);
        return true;
    }

    Saving saving;
    DbPtr db;
    bool writable = false;
    std::unique_ptr<Statements> stmts;
    // Values written this run that the file does not hold yet.
    std::map<std::string, PrefValue, std::less<>> unsaved;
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

    OwnDatabase opened = OpenOwnDatabase(file, STORE_KIND, true);
    if (opened.trouble == DbTrouble::DAMAGED) {
        std::optional<std::filesystem::path> aside = MoveDamagedFileAside(file);
        if (!aside) {
            Log("preference store: " + file.string() + " is not a usable store (" + opened.why +
                ") and could not be moved aside; nothing will be saved");
            return nullptr;
        }
        Log("preference store: " + file.string() + " is not a usable store (" + opened.why +
            "); moved it to " + aside->string() + " and starting with an empty store");
        opened = OpenOwnDatabase(file, STORE_KIND, true);
    }

    auto state = std::make_unique<State>(file);
    // Saving must hear the result of the open for writing, before the read-only open below can
    // replace it and hide the full disk.
    state->saving.Opened(opened);
    if (opened.trouble == DbTrouble::DISK_FULL) {
        // The values are still there to read while there is no room to write.
        OwnDatabase reading = OpenOwnDatabase(file, STORE_KIND, false, true);
        if (reading.db) opened = std::move(reading);
    }
    if (!state->Adopt(opened, file)) return nullptr;
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(state)));
}

// file is declared before state, so it is copied from s before s is moved from. Swapping the two
// members would read through a null pointer.
PreferenceStore::PreferenceStore(std::unique_ptr<State> s)
    : file(s->saving.File()), state(std::move(s)) {}

PreferenceStore::~PreferenceStore() = default;

bool PreferenceStore::SavesOn() const {
    return state->saving.Current() == Saving::Mode::ON;
}

const PrefValue* PreferenceStore::Unsaved(std::string_view key) const {
    auto it = state->unsaved.find(key);
    return it != state->unsaved.end() ? &it->second : nullptr;
}

sqlite3_stmt* PreferenceStore::FindRow(std::string_view key) {
    if (!state->stmts) return nullptr;
    sqlite3_stmt* stmt = state->stmts->select;
    // Reset does not clear this binding, which may outlive the caller's key, so every lookup must
    // bind again before it steps.
    BindText(stmt, 1, key);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return stmt;
    if (rc != SQLITE_DONE) {
        Log("preference store: could not read \"" + std::string(key) + "\" from " + file.string() +
            ": " + ErrorOf(state->db.get()) + "; using the default");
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

// A waiting value decides alone, even with the wrong type: with 5 in the file and "a" waiting for
// the same key, this returns def, not 5.
int PreferenceStore::GetInt(std::string_view key, int def) {
    if (const PrefValue* v = Unsaved(key))
        return std::holds_alternative<int>(*v) ? std::get<int>(*v) : def;
    sqlite3_stmt* row = FindRow(key);
    int result = def;
    if (RowHolds(row, KIND_INT, INT_VALUE, SQLITE_INTEGER)) {
        sqlite3_int64 v = sqlite3_column_int64(row, INT_VALUE);
        // The column holds 64 bits; 2147483648, one past INT_MAX, gives def instead of wrapping to
        // a negative number.
        if (v >= INT_MIN && v <= INT_MAX) result = static_cast<int>(v);
    }
    if (row != nullptr) sqlite3_reset(row);
    return result;
}

float PreferenceStore::GetFloat(std::string_view key, float def) {
    if (const PrefValue* v = Unsaved(key))
        return std::holds_alternative<float>(*v) ? std::get<float>(*v) : def;
    sqlite3_stmt* row = FindRow(key);
    float result = def;
    if (RowHolds(row, KIND_FLOAT, FLOAT_BITS, SQLITE_INTEGER)) {
        sqlite3_int64 v = sqlite3_column_int64(row, FLOAT_BITS);
        // Only a number that fits in 32 bits can be a float's pattern: 1065353216 (0x3F800000)
        // comes back as 1.0, while -1 gives def.
        if (v >= 0 && v <= UINT32_MAX) result = BitCast<float>(static_cast<uint32_t>(v));
    }
    if (row != nullptr) sqlite3_reset(row);
    return result;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) {
    if (const PrefValue* v = Unsaved(key))
        return std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v)
                                                       : std::string(def);
    sqlite3_stmt* row = FindRow(key);
    std::string result(def);
    if (RowHolds(row, KIND_STRING, TEXT_VALUE, SQLITE_TEXT)) {
        // The pointer is valid only until the reset, so the bytes are copied first. Taking the
        // length from SQLite keeps any NUL inside the text.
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

// True for a value of any type, so a getter of another type may still return its default.
bool PreferenceStore::HasKey(std::string_view key) {
    if (Unsaved(key)) return true;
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

void PreferenceStore::SetStrings(const std::vector<std::pair<std::string, std::string>>& values) {
    if (values.empty()) return;
    std::string what;
    for (const auto& [key, value] : values) {
        // A key given twice keeps its last value, since the map holds one entry per key.
        state->unsaved.insert_or_assign(key, PrefValue(value));
        what += (what.empty() ? "\"" : ", \"") + key + "\"";
    }
    Flush(what);
}

void PreferenceStore::Write(std::string_view key, const PrefValue& value) {
    state->unsaved.insert_or_assign(std::string(key), value);
    Flush("\"" + std::string(key) + "\"");
}

void PreferenceStore::Flush(std::string_view what) {
    State& s = *state;
    // Returning here or below leaves the values in unsaved, where getters still find them.
    if (!s.saving.Tries()) return;
    if (!s.writable) {
        // Saves were paused at start: the file may take writes now.
        OwnDatabase opened = OpenOwnDatabase(file, STORE_KIND, true);
        if (!opened.db || !opened.writable || !s.Adopt(opened, file)) return;
    }
    sqlite3* db = s.db.get();
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = s.stmts->upsert;
    // Earlier waiting values go along with the new one. The first failure ends the loop, with the
    // map still whole for a later try.
    for (auto it = s.unsaved.begin(); rc == SQLITE_OK && it != s.unsaved.end(); ++it) {
        const PrefValue& v = it->second;
        BindText(stmt, 1, it->first);
        sqlite3_bind_int(stmt, 2, static_cast<int>(v.index()));
        // Clears all three value columns before one is bound: an int 5 overwritten by "a" leaves
        // kind 2, int_value NULL and text_value "a".
        for (int i = 3; i <= 5; ++i) sqlite3_bind_null(stmt, i);
        if (const int* i = std::get_if<int>(&v)) {
            sqlite3_bind_int(stmt, 3, *i);
        } else if (const float* f = std::get_if<float>(&v)) {
            // Bound as 64 bits because a pattern with the sign bit set does not fit a signed int:
            // -0.0 is 2147483648.
            sqlite3_bind_int64(stmt, 4, BitCast<uint32_t>(*f));
        } else {
            BindText(stmt, 5, std::get<std::string>(v));
        }
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(stmt);
        // Drops the pointers into the map's strings, which are freed after the commit.
        sqlite3_clear_bindings(stmt);
    }
    if (!s.saving.Commit(db, rc, what)) return;
    // The map is emptied before the listener runs, so a listener that sets a value starts its own
    // Flush without writing these again or disturbing the loop. The clear is needed because a
    // moved-from map has no guaranteed contents.
    auto saved = std::move(s.unsaved);
    s.unsaved.clear();
    if (listener) {
        for (const auto& [k, v] : saved) listener(k, v);
    }
}

}  // namespace mj
