/*
 * Puts a database in a bad or unavailable state, opens it through PreferenceStore, and checks what
 * is left on disk, in the log and in the store. The parameterised cases each make one kind of
 * unusable file and share one test: the file must move aside byte for byte and an empty, working
 * store must take its place. The other two tests cover companion files with a taken number, and a
 * locked file, which must stay where it is. Paths and captured log lines come from the StoreTest
 * fixture.
 */
#include <sqlite3.h>

#include <functional>

#include "platform/store/preference_store.h"
#include "store_test_support.h"

namespace mj {
namespace {

// Builds a database file with raw SQL, the way another program would.
void MakeDatabase(const std::filesystem::path& p, const char* sql) {
    // SQLite opens an existing file as readily as a new one, so the SQL can also alter a store
    // already at this path.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The inner scope closes the store before its file is read. The file stays at the path, holding
// key0 to key39, and some callers need only that.
std::string StoreBytes(const std::filesystem::path& p) {
    {
        auto store = PreferenceStore::Open(p);
        for (int i = 0; i < 40; ++i) store->SetString("key" + std::to_string(i), "value");
    }
    return ReadBytes(p);
}

struct Damage {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};

class DamagedStoreTest : public StoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, IsMovedAsideIntactAndTheStoreStartsEmpty) {
    GetParam().make(file);
    // Taken before the open, which is what moves the file.
    const std::string original = ReadBytes(file);
    const auto aside = std::filesystem::path(file.string() + ".damaged-1");

    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(ReadBytes(aside), original);
    ASSERT_EQ(logLines.size(), 1u);
    // The trailing space makes this match the file's own path and not just the start of the
    // ".damaged-1" path.
    EXPECT_NE(logLines[0].find(file.string() + " "), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find(aside.string()), std::string::npos) << logLines[0];

    EXPECT_FALSE(store->HasKey("key0"));
    store->SetString("prize_own", "0,1");
    // Closes the first store before the second opens; plain assignment would open the new one
    // while the old still lived.
    store.reset();
    store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("prize_own", ""), "0,1");
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".damaged-2"));
}

// As an argument to WriteBytes this finishes reading before the write begins, so both can use the
// same path.
std::string Truncated(const std::filesystem::path& p, size_t size) {
    std::string bytes = StoreBytes(p);
    EXPECT_GT(bytes.size(), size);
    return bytes.substr(0, size);
}

// The last argument names each test after its case, so names must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedStoreTest,
    ::testing::Values(
        Damage{"Garbage",
               [](const auto& p) {
                   // The explicit length of 18 keeps the bytes after the embedded zero, giving
                   // 5018 in all.
                   WriteBytes(
                       p, std::string("\x01\xff garbage \x00 bytes", 18) + std::string(5000, 'x'));
               }},
        Damage{"TextFile", [](const auto& p) { WriteBytes(p, "runCount=3\n"); }},
        Damage{"HeaderOnly", [](const auto& p) { WriteBytes(p, Truncated(p, 100)); }},
        Damage{"TruncatedToOnePage", [](const auto& p) { WriteBytes(p, Truncated(p, 4096)); }},
        Damage{"TruncatedMidPage", [](const auto& p) { WriteBytes(p, Truncated(p, 6000)); }},
        Damage{"TableOverwritten",
               [](const auto& p) {
                   std::string bytes = StoreBytes(p);
                   // Replaces 200 bytes with 200, so the file's size and its first 4096 bytes stay
                   // as they were.
                   bytes.replace(4096, 200, std::string(200, '\x5a'));
                   WriteBytes(p, bytes);
               }},
        Damage{"AnotherProgramsDatabase",
               [](const auto& p) {
                   MakeDatabase(p,
                                "CREATE TABLE scores (name TEXT, points INTEGER);"
                                "INSERT INTO scores VALUES ('runCount', 3);");
               }},
        Damage{"OurMarkButOtherColumns",
               [](const auto& p) {
                   // The table has the right name but two columns, where the locked test's insert
                   // supplies five values.
                   MakeDatabase(p,
                                "PRAGMA application_id = 1296715859; PRAGMA user_version = 1;"
                                "CREATE TABLE prefs (key TEXT PRIMARY KEY, value);"
                                "INSERT INTO prefs VALUES ('runCount', '042');");
               }},
        Damage{"NewerVersion",
               [](const auto& p) {
                   StoreBytes(p);
                   MakeDatabase(p, "PRAGMA user_version = 2;");
               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, CompanionFilesFollowAndTheNextFreeNumberIsUsed) {
    WriteBytes(file, "not a database at all, but long enough to look like a header");
    WriteBytes(file.string() + "-wal", "wal bytes");
    WriteBytes(file.string() + "-shm", "shm bytes");
    WriteBytes(file.string() + ".damaged-1", "an older one");

    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    const std::string aside = file.string() + ".damaged-2";
    EXPECT_EQ(ReadBytes(file.string() + ".damaged-1"), "an older one");
    EXPECT_EQ(ReadBytes(aside), "not a database at all, but long enough to look like a header");
    // The suffix goes after the new name, so the companions still match the moved database.
    EXPECT_EQ(ReadBytes(aside + "-wal"), "wal bytes");
    EXPECT_EQ(ReadBytes(aside + "-shm"), "shm bytes");
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find(aside), std::string::npos) << logLines[0];
}

TEST_F(StoreTest, AFileHeldLockedByAnotherProgramIsLeftInPlaceWithSavesOff) {
    StoreBytes(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The insert stays uncommitted, so the lock is held while the store opens.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;"
                           "INSERT INTO prefs VALUES ('held', 0, 1, NULL, NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);
    // Listed once the lock is held, so files the other connection made by then count as already
    // there.
    const auto before = FolderListing(dir);

    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("locked by another program"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find("saves are off"), std::string::npos) << logLines[0];
    EXPECT_FALSE(store->SavesOn());
    // The run goes on with what it writes kept in memory.
    store->SetInt("runCount", 1);
    EXPECT_EQ(store->GetInt("runCount", 0), 1);
    store.reset();
    EXPECT_EQ(FolderListing(dir), before);

    // The other program keeps its file and its write once it lets go.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    // Exclusive locking mode keeps the lock past the commit; closing the connection releases it.
    sqlite3_close(other);
    logLines.clear();
    store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    EXPECT_TRUE(logLines.empty()) << logLines.front();
    EXPECT_EQ(store->GetString("key39", ""), "value");
    EXPECT_EQ(store->GetInt("held", 0), 1);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".damaged-1"));
}

}  // namespace
}  // namespace mj
