// Ordinary troubles a player's saves meet, through the real game: a full
// disk, a second copy of the game, another program holding the file, a file
// that can be read but not written. None of them may cost a saved value or
// rename a file.
#include <sqlite3.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "saves_fixture.h"

namespace mj::scenario {
namespace {

// A mount made for one test and taken away after it.
class Mount {
  public:
    // A tmpfs of `bytes` at dir.
    static Mount Tmpfs(const std::filesystem::path& dir, size_t bytes) {
        std::filesystem::create_directories(dir);
        const std::string size = "size=" + std::to_string(bytes);
        return Mount(dir, ::mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()));
    }
    // `from` seen read-only at dir: unwritable for root too.
    static Mount ReadOnlyView(const std::filesystem::path& from, const std::filesystem::path& dir) {
        std::filesystem::create_directories(dir);
        int rc = ::mount(from.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr);
        Mount m(dir, rc);
        if (rc == 0 && ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                               nullptr) != 0) {
            m.why = std::strerror(errno);
            m.mounted = true;  // the bind is there: take it away
            m.ok = false;
        }
        return m;
    }
    Mount(Mount&& o) noexcept : dir(o.dir), ok(o.ok), mounted(o.mounted), why(o.why) {
        o.mounted = false;
    }
    ~Mount() {
        if (mounted) ::umount2(dir.c_str(), MNT_DETACH);
    }
    bool Ok() const { return ok; }
    const std::string& Why() const { return why; }

  private:
    Mount(std::filesystem::path d, int rc) : dir(std::move(d)), ok(rc == 0), mounted(rc == 0) {
        if (rc != 0) why = std::strerror(errno);
    }
    std::filesystem::path dir;
    bool ok;
    bool mounted;
    std::string why;
};

// Writes a filler file until the file system has no room left.
void FillDisk(const std::filesystem::path& filler) {
    std::FILE* f = std::fopen(filler.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::setvbuf(f, nullptr, _IONBF, 0);
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    // The last few bytes of a partial block.
    while (std::fwrite("f", 1, 1, f) == 1) {
    }
    std::fclose(f);
}

class FullDiskTest : public SavesTest {
  protected:
    void SetUp() override {
        SavesTest::SetUp();
        disk = std::make_unique<Mount>(Mount::Tmpfs(root / "disk", 2 * 1024 * 1024));
        // Without a tmpfs here the same failures are injected in-process
        // (tests/platform_store/full_disk_test.cpp) and still tested.
        if (!disk->Ok()) GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk->Why() << ")";
        data = root / "disk" / "data";
    }
    void TearDown() override {
        disk.reset();
        SavesTest::TearDown();
    }
    std::unique_ptr<Mount> disk;
};

TEST_F(FullDiskTest, SavesPauseAndNothingIsMovedOrLost) {
    MakeSaves();
    FillDisk(root / "disk" / "filler");

    GameRun full = RunGame(data);
    EXPECT_EQ(full.status, 0) << full.err;
    EXPECT_EQ(LinesWith(full.err, "preference store: the disk is full, saves are paused"), 1)
        << full.err;
    EXPECT_EQ(LinesWith(full.err, "leaderboard: the disk is full, saves are paused"), 1)
        << full.err;
    EXPECT_EQ(LinesWith(full.err, "damaged"), 0) << full.err;
    // The values were read: this run counted on from the saved count.
    EXPECT_NE(full.err.find("runCount:" + std::to_string(SAVED_RUN_COUNT + 1)), std::string::npos)
        << full.err;

    std::filesystem::remove(root / "disk" / "filler");
    ExpectSavesKept();
    GameRun after = RunGame(data);
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(LinesWith(after.err, "saves are"), 0) << after.err;
    ExpectSavesKept(SAVED_RUN_COUNT + 1);
}

TEST_F(FullDiskTest, AFirstStartOnAFullDiskLeavesNoDamagedFiles) {
    std::filesystem::create_directories(data);
    FillDisk(root / "disk" / "filler");

    GameRun full = RunGame(data);
    EXPECT_EQ(full.status, 0) << full.err;
    EXPECT_EQ(LinesWith(full.err, "preference store: the disk is full, saves are paused"), 1)
        << full.err;
    EXPECT_EQ(LinesWith(full.err, "preference store:"), 1) << full.err;
    EXPECT_EQ(LinesWith(full.err, "leaderboard:"), 1) << full.err;
    for (const std::string& name : MainFiles())
        EXPECT_EQ(name.find("damaged"), std::string::npos) << name;

    std::filesystem::remove(root / "disk" / "filler");
    GameRun after = RunGame(data);
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(LinesWith(after.err, "damaged"), 0) << after.err;
    EXPECT_NE(after.err.find("runCount:1"), std::string::npos) << after.err;
    auto store = PreferenceStore::Open(data / "prefs.sqlite3");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("runCount", -1), 1);
}

TEST_F(SavesTest, ASecondCopyEndsWithOneLineAndTouchesNothing) {
    MakeSaves();
    GameRun first = StartGame(data, 1000000);
    // The first copy holds the folder once it has counted its launch.
    ASSERT_TRUE(first.WaitFor("runCount:" + std::to_string(SAVED_RUN_COUNT + 1))) << first.err;

    GameRun second = RunGame(data);
    EXPECT_EQ(second.status, 1) << second.err;
    EXPECT_EQ(LinesWith(second.err, "another copy of the game is using"), 1) << second.err;
    EXPECT_EQ(LinesWith(second.err, "runCount:"), 0) << "the second copy read the saves";

    first.Kill();
    ExpectSavesKept(SAVED_RUN_COUNT + 1);
}

TEST_F(SavesTest, TwoCopiesStartingTogetherOnAFreshFolderNeverMoveAFileAside) {
    int counted = 0;
    for (int trial = 0; trial < 10; ++trial) {
        GameRun a = StartGame(data, 20);
        GameRun b = StartGame(data, 20);
        a.Finish();
        b.Finish();
        for (const GameRun* run : {&a, &b}) {
            EXPECT_EQ(LinesWith(run->err, "damaged"), 0) << "trial " << trial << ": " << run->err;
            if (run->status == 0) {
                ++counted;
            } else {
                EXPECT_EQ(run->status, 1) << run->err;
                EXPECT_EQ(LinesWith(run->err, "another copy of the game is using"), 1) << run->err;
            }
        }
        EXPECT_GE((a.status == 0) + (b.status == 0), 1) << "trial " << trial;
        for (const std::string& name : MainFiles())
            EXPECT_EQ(name.find("damaged"), std::string::npos) << "trial " << trial << ": " << name;
    }
    // Every copy that ran counted its launch, and no count was lost.
    auto store = PreferenceStore::Open(data / "prefs.sqlite3");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("runCount", -1), counted);
}

// Another program (not the game) holds the store in exclusive locking mode
// for the whole run of the game.
TEST_F(SavesTest, AStoreHeldLockedByAnotherProgramIsBusyNotDamaged) {
    MakeSaves();
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open((data / "prefs.sqlite3").c_str(), &db) != SQLITE_OK) _exit(2);
        if (sqlite3_exec(db,
                         "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;"
                         "INSERT INTO prefs VALUES ('held', 0, 7, NULL, NULL)",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            _exit(3);
        char c = 'r';
        if (::write(ready[1], &c, 1) != 1 || ::read(release[0], &c, 1) != 1) _exit(4);
        _exit(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 5);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);

    GameRun game = RunGame(data);
    EXPECT_EQ(game.status, 0) << game.err;
    EXPECT_EQ(LinesWith(game.err, "is held locked by another program"), 1) << game.err;
    EXPECT_EQ(LinesWith(game.err, "damaged"), 0) << game.err;

    ASSERT_EQ(::write(release[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ExpectSavesKept();
    auto store = PreferenceStore::Open(data / "prefs.sqlite3");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("held", 0), 7) << "the other program's write was lost";
}

TEST_F(SavesTest, AReadOnlyFolderIsReadAndSavesAreOff) {
    MakeSaves();
    Mount view = Mount::ReadOnlyView(data, root / "read-only");
    if (!view.Ok()) {
        // Without mounts, a folder without write permission does the same
        // for anyone but root.
        if (::geteuid() == 0) GTEST_SKIP() << "no read-only bind mount here (" << view.Why() << ")";
        std::filesystem::permissions(data, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
    }
    const auto seen = view.Ok() ? root / "read-only" : data;

    GameRun game = RunGame(seen);
    EXPECT_EQ(game.status, 0) << game.err;
    EXPECT_EQ(LinesWith(game.err, "preference store: " + (seen / "prefs.sqlite3").string() +
                                      " can be read but not written"),
              1)
        << game.err;
    EXPECT_EQ(LinesWith(game.err, "leaderboard: " + (seen / BOARDS_FILE_NAME).string() +
                                      " can be read but not written"),
              1)
        << game.err;
    EXPECT_EQ(LinesWith(game.err, "damaged"), 0) << game.err;
    EXPECT_NE(game.err.find("runCount:" + std::to_string(SAVED_RUN_COUNT + 1)), std::string::npos)
        << "the stored values were not read: " << game.err;

    std::filesystem::permissions(data, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    ExpectSavesKept();
}

// After one run under sudo the files belong to root; the player can read them
// but not write them.
TEST_F(SavesTest, FilesOwnedByAnotherUserAreReadAndSavesAreOff) {
    MakeSaves();
    int player = -1;
    if (::geteuid() == 0) {
        player = 65534;  // nobody: root's files are not theirs to write
        std::filesystem::permissions(root, std::filesystem::perms::all);
        std::filesystem::permissions(data, std::filesystem::perms::all);
    } else {
        for (const auto& e : std::filesystem::directory_iterator(data))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::group_read |
                                                       std::filesystem::perms::others_read);
    }

    GameRun game = RunGame(data, 30, player);
    EXPECT_EQ(game.status, 0) << game.err;
    EXPECT_EQ(LinesWith(game.err, "prefs.sqlite3 can be read but not written"), 1) << game.err;
    EXPECT_EQ(LinesWith(game.err, "damaged"), 0) << game.err;
    EXPECT_NE(game.err.find("runCount:" + std::to_string(SAVED_RUN_COUNT + 1)), std::string::npos)
        << game.err;
    ExpectSavesKept();
}

}  // namespace
}  // namespace mj::scenario
