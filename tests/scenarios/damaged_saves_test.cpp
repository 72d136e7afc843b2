// Saves damaged in ways SQLite itself does not report, or holding more than
// data, through the real game: each is kept aside byte for byte with one
// line, the game starts on defaults without hanging, and the other file is
// left as it was.
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "saves_fixture.h"

namespace mj::scenario {
namespace {

// Binary mode keeps the bytes exact. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs one or more statements on the file. Closing the last connection to a WAL database folds its
// log into the main file, so a later read of that file's bytes includes the change.
void Exec(const std::filesystem::path& p, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// One kind of damage. The function gets the full path of the saved file and changes it in place.
struct Damage {
    const char* name;
    const char* file;    // which file of the data folder
    const char* reason;  // in the line that says why it was kept aside
    std::function<void(const std::filesystem::path&)> make;
};

class DamagedSavesTest : public SavesTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSavesTest, IsKeptAsideWithOneLineAndTheGameStartsOnDefaults) {
    const Damage& damage = GetParam();
    MakeSaves();
    const auto file = data / damage.file;
    damage.make(file);
    // Taken after the damage and before the run, so the copy set aside can be compared with
    // exactly what the game found.
    const std::string damaged = ReadBytes(file);
    // Making one side a std::string compares the text; two plain C strings would compare by
    // address.
    const bool storeDamaged = damage.file == std::string("prefs.sqlite3");
    const std::string boardBytes = ReadBytes(data / BOARDS_FILE_NAME);

    GameRun game = RunGame(data);
    EXPECT_EQ(game.status, 0) << game.err;
    const auto aside = std::filesystem::path(file.string() + ".damaged-1");
    EXPECT_EQ(LinesWith(game.err, "moved it to " + aside.string()), 1) << game.err;
    EXPECT_EQ(LinesWith(game.err, damage.reason), 1) << game.err;
    // Comparing inside EXPECT_TRUE keeps the raw bytes of a database out of the failure message.
    EXPECT_TRUE(ReadBytes(aside) == damaged) << "the damaged file was not kept as it was";
    // A short run writes no score: a board file it did not turn away is untouched.
    if (storeDamaged) {
        EXPECT_TRUE(ReadBytes(data / BOARDS_FILE_NAME) == boardBytes);
    }

    // The fresh file holds what the game wrote, never a misread value.
    auto store = PreferenceStore::Open(data / "prefs.sqlite3");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("svVersion", -1), 100);
    // A store that was set aside starts counting again, so this run is number 1. With only the
    // boards damaged, the saved count goes up by one and the prizes remain.
    if (storeDamaged) {
        EXPECT_EQ(store->GetInt("runCount", -1), 1);
    } else {
        EXPECT_EQ(store->GetInt("runCount", -1), SAVED_RUN_COUNT + 1);
        EXPECT_EQ(store->GetString("prize_own", ""), "0,1,1");
        store.reset();
        EXPECT_EQ(BestScore(), -1) << "a board score was read from the damaged file";
    }
}

// Returns the shortened bytes and leaves the file alone. The count must not exceed the size: the
// unsigned subtraction would wrap and the whole text would come back.
std::string CutShort(const std::filesystem::path& p, size_t bytes) {
    std::string all = ReadBytes(p);
    return all.substr(0, all.size() - bytes);
}

// Each reason is a piece of the expected log line, and each name becomes part of a test name, so
// names must be unique and free of spaces. Losing one byte leaves a partial page, but losing 4096
// leaves whole pages, so only the page count in the header gives it away.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedSavesTest,
    ::testing::Values(
        Damage{"StoreCutByOneByte", "prefs.sqlite3", "it was cut short",
               [](const auto& p) { WriteBytes(p, CutShort(p, 1)); }},
        Damage{"BoardsCutByOneByte", BOARDS_FILE_NAME, "it was cut short",
               [](const auto& p) { WriteBytes(p, CutShort(p, 1)); }},
        Damage{"StoreWithoutItsLastPage", "prefs.sqlite3", "pages its header counts",
               [](const auto& p) { WriteBytes(p, CutShort(p, 4096)); }},
        Damage{"UnwritableFormatByte", "prefs.sqlite3", "format byte 18",
               [](const auto& p) {
                   std::string bytes = ReadBytes(p);
                   // Byte 18 of a SQLite header is the write version: 1 for a rollback journal, 2
                   // for WAL. SQLite opens a file with a higher number read-only, so it would load
                   // but take no saves.
                   bytes[18] = 3;
                   WriteBytes(p, bytes);
               }},
        Damage{"StoreWithATriggerThatWipes", "prefs.sqlite3", "trigger wipe",
               [](const auto& p) {
                   // Each insert would succeed and then empty the table, the new row included, so
                   // saves would vanish without an error.
                   Exec(p,
                        "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END");
               }},
        Damage{"StoreWithATriggerThatNeverEnds", "prefs.sqlite3", "trigger stall",
               [](const auto& p) {
                   // The recursive query has no end, so the first update of a row would hang the
                   // game. Creating the trigger does not run it.
                   Exec(p,
                        "CREATE TRIGGER stall BEFORE UPDATE ON prefs BEGIN SELECT count(*) FROM "
                        "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                        "SELECT i FROM n); END");
               }},
        Damage{"BoardsWithAView", BOARDS_FILE_NAME, "view best",
               [](const auto& p) { Exec(p, "CREATE VIEW best AS SELECT max(value) FROM scores"); }},
        Damage{"StoreWithAnotherTable", "prefs.sqlite3", "table extra",
               [](const auto& p) { Exec(p, "CREATE TABLE extra (x)"); }},
        Damage{"StoreWithAnIndex", "prefs.sqlite3", "index by_kind",
               [](const auto& p) { Exec(p, "CREATE INDEX by_kind ON prefs (kind)"); }},
        Damage{"StoreInUtf16", "prefs.sqlite3", "UTF-16",
               [](const auto& p) {
                   // SQLite fixes the text encoding when a database is created, so the old file
                   // must go first.
                   std::filesystem::remove(p);
                   // The table is well formed and holds a run count of 5; if the game read it, the
                   // count would not be the 1 the test expects.
                   Exec(p,
                        "PRAGMA encoding = 'UTF-16le'; PRAGMA application_id = 1296715859; "
                        "PRAGMA user_version = 1; PRAGMA journal_mode = WAL;"
                        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT "
                        "NULL, int_value INTEGER, float_bits INTEGER, text_value TEXT) STRICT, "
                        "WITHOUT ROWID;"
                        "INSERT INTO prefs VALUES ('runCount', 0, 5, NULL, NULL)");
               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mj::scenario
