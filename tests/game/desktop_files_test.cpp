// The desktop run's own small files: the kept window placement, the list of
// files to read ahead and the log, and which log lines a player sees on the
// terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/run_log.h"
#include "harness/start_list.h"
#include "harness/window_placement.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace {

class DesktopFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("mojitoss_desktop_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        sink = mj::AddLogSink([this](std::string_view l) { lines.emplace_back(l); });
    }
    void TearDown() override {
        mj::RemoveLogSink(sink);
        std::filesystem::remove_all(dir);
    }
    void Write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir;
    std::vector<std::string> lines;
    int sink = 0;
};

}  // namespace

TEST_F(DesktopFilesTest, PlacementComesBackAsItWasKept) {
    auto file = dir / "sub" / "window.txt";
    SaveWindowPlacement(file, {-20, 35, 800, 1200});
    auto p = LoadWindowPlacement(file);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, -20);
    EXPECT_EQ(p->y, 35);
    EXPECT_EQ(p->w, 800);
    EXPECT_EQ(p->h, 1200);
    EXPECT_FALSE(std::filesystem::exists(dir / "sub" / "window.txt.part"));
}

TEST_F(DesktopFilesTest, NoPlacementFileIsAFirstStartAndSaysNothing) {
    EXPECT_FALSE(LoadWindowPlacement(dir / "window.txt"));
    EXPECT_TRUE(lines.empty());
}

// A damaged file opens the window at its default size, with a log line, and
// is left as it is for whoever wants to look at it.
TEST_F(DesktopFilesTest, DamagedPlacementIsLoggedAndIgnored) {
    const char* damaged[] = {
        "",          "garbage",         "10 20 640",     "10 20 0 960",    "10 20 640 -1",
        "1 2 3 4 5", "10 20 99999 960", "1e9 0 640 960", "10 20 640 960x",
    };
    auto file = dir / "window.txt";
    for (const char* text : damaged) {
        Write(file, text);
        lines.clear();
        EXPECT_FALSE(LoadWindowPlacement(file)) << '"' << text << '"';
        ASSERT_EQ(lines.size(), 1u) << '"' << text << '"';
        EXPECT_NE(lines[0].find("window placement"), std::string::npos);
        EXPECT_EQ(Read(file), text);
    }
}

TEST_F(DesktopFilesTest, PlacementThatCannotBeWrittenKeepsTheOldFile) {
    auto file = dir / "window.txt";
    SaveWindowPlacement(file, {1, 2, 300, 400});
    // A folder where the part file would go: the write fails.
    std::filesystem::create_directories(dir / "window.txt.part");
    lines.clear();
    SaveWindowPlacement(file, {5, 6, 700, 800});
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(Read(file), "1 2 300 400\n");
}

TEST_F(DesktopFilesTest, StartListComesBackAsItWasKept) {
    const auto file = dir / "cache" / "start-list.txt";
    EXPECT_TRUE(ReadStartList(file).empty()) << "no list yet: a first start";
    EXPECT_TRUE(lines.empty());
    const StartList list{
        {"clip", {"snd/BGM/Jingle_title", "snd/SE/SE_okay", "snd/Voice_B/A_00"}},
        {"picture", {"GUI/e/title_root", "GUI/title logo"}},
    };
    WriteStartList(file, list);
    EXPECT_EQ(ReadStartList(file), list);
    for (const auto& entry : std::filesystem::directory_iterator(dir / "cache"))
        EXPECT_EQ(entry.path().filename(), "start-list.txt") << "nothing left beside it";
    EXPECT_TRUE(lines.empty());
}

// A line that is no kind and resource path (a way up or out of the content,
// a control character, an absurd length, no kind, a kind that is no word)
// is skipped with a line of its own; the good lines round it still count.
TEST_F(DesktopFilesTest, StartListLinesThatAreNoResourcePathsAreSkippedAndSaid) {
    const auto file = dir / "start-list.txt";
    Write(file,
          "# comment\nclip snd/SE/SE_okay\nclip ../../etc/passwd\npicture /etc/passwd\n"
          "clip snd/a\tb\npicture " +
              std::string(300, 'x') +
              "\npicture GUI/../../x\nsnd/SE/SE_okay\nClip snd/SE/SE_okay\n"
              "../x snd/SE/SE_okay\nclip \n\npicture GUI/e/title_root\nclip snd/SE/SE_die\n");
    EXPECT_EQ(ReadStartList(file), (StartList{{"clip", {"snd/SE/SE_okay", "snd/SE/SE_die"}},
                                              {"picture", {"GUI/e/title_root"}}}));
    ASSERT_EQ(lines.size(), 9u);
    for (const auto& line : lines)
        EXPECT_NE(line.find("is no kind and resource path"), std::string::npos) << line;
    EXPECT_NE(lines[0].find("line 3"), std::string::npos) << lines[0];
}

// A folder where the list would go (nothing replaces it): said, and the
// next start reads nothing ahead.
// The content changed since the list was kept: a picture it names is gone,
// or was never a file of that kind. Each such line is skipped with a line
// of its own; the others still resolve, in the list's order.
TEST_F(DesktopFilesTest, StartFilesTheContentNoLongerHoldsAreSkippedAndSaid) {
    const auto content = dir / "content";
    std::filesystem::create_directories(content / "GUI");
    std::filesystem::create_directories(content / "snd");
    Write(content / "GUI" / "b.png", "b");
    Write(content / "GUI" / "a.png", "a");
    Write(content / "snd" / "c.ogg", "c");
    mj::Resources resources(content);
    resources.RegisterKind("picture", {".png"}, [](const auto&) { return nullptr; });
    const StartList list{{"picture", {"GUI/b", "GUI/gone", "snd/c", "GUI/a"}}};
    EXPECT_EQ(
        StartFiles(list, "picture", resources),
        (std::vector<std::filesystem::path>{content / "GUI" / "b.png", content / "GUI" / "a.png"}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("picture GUI/gone is not in the content any more"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("picture snd/c is not in the content any more"), std::string::npos)
        << lines[1];
    lines.clear();
    EXPECT_TRUE(StartFiles(list, "clip", resources).empty()) << "no clips listed";
    EXPECT_TRUE(lines.empty());
}

TEST_F(DesktopFilesTest, StartListThatCannotBeWrittenIsSaid) {
    const auto file = dir / "start-list.txt";
    std::filesystem::create_directories(file / "in the way");
    WriteStartList(file, {{"clip", {"snd/SE/SE_die"}}});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("start list: cannot write"), std::string::npos) << lines[0];
    EXPECT_TRUE(ReadStartList(file).empty());
    EXPECT_TRUE(std::filesystem::exists(file / "in the way"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(DesktopFilesTest, OnlyProblemsForThePlayerReachTheTerminal) {
    struct Case {
        const char* line;
        bool forPlayer;
    };
    const Case cases[] = {
        {"audio: sound is off: no sound device could be opened", true},
        {"preference store: could not save \"runCount\" to x: disk full", true},
        {"content: 3 files of the game are missing from /x", true},
        {"data folder: another copy of the game uses /x; this copy ends", true},
        {"Fetching the values of board mojitoss.highScore_0_0_0", false},
        {"runCount:1", false},
        {"Signed in to the leaderboard service", false},
        {"ASPECT HAS BEEN CHANGED", false},
        {"missing content: picture GUI/x", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsForThePlayer(c.line), c.forPlayer) << c.line;
}

TEST_F(DesktopFilesTest, RunLogKeepsEveryLineOfTheLastRunInItsFile) {
    auto file = dir / "data" / "mojitoss.log";
    for (const char* run : {"first", "second"}) {
        RunLog log(file, false);
        mj::Log(std::string(run) + " run");
        mj::Log("audio: sound is off: test");
    }
    EXPECT_EQ(Read(file), "second run\naudio: sound is off: test\n");
}
