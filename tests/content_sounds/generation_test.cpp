// Runs the generator program itself: the same sources give the same bytes, and a broken
// source fails loudly, names its file and line, and leaves the files it would replace.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "decoded_clip.h"

namespace fs = std::filesystem;

namespace {

// The status stays -1 unless the program could be started and exited normally; output holds stdout
// and stderr together.
struct RunResult {
    int status = -1;
    std::string output;
};

// The arguments reach the shell as one string and are split there at spaces. All output is read
// before pclose, so the program cannot stall on a full pipe.
RunResult Sndgen(const std::string& arguments) {
    RunResult run;
    std::string command = std::string(SNDGEN_EXE) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        run.output.append(buffer.data(), n);
    int raw = pclose(pipe);
    // pclose returns a wait status, not the exit code; unpacking it lets the tests compare with
    // exactly 0 or 1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// Gives each test an empty directory of its own and removes it afterwards. The process id and test
// name in the path keep tests that run at the same time apart.
class Generation : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("sndgen_" + std::to_string(::getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier run with the same process id may have left; a path that does not
        // exist is no error here.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text) {
        std::string path = (dir / name).string();
        // The temporary stream is closed at the end of this statement, so the text is on file
        // before the generator is started on it.
        std::ofstream(path) << text;
        return path;
    }

    fs::path dir;
};

const std::string SOURCES = SOUND_SOURCES;
const std::string OUT = CONTENT_OUT;

}  // namespace

// Generates a few clips again and compares them with the ones the build made, so it needs the
// build's output to be present and up to date with the sources.
TEST_F(Generation, SameSourcesGiveIdenticalBytes) {
    struct Case {
        std::string source, built;
    } scores[] = {
        {SOURCES + "/BGM/BGM_coinslide.txt", OUT + "/snd/BGM/BGM_coinslide.ogg"},
        {SOURCES + "/BGM/Jingle_up.txt", OUT + "/snd/BGM/Jingle_up.ogg"},
        {SOURCES + "/SE/SE_die.txt", OUT + "/snd/SE/SE_die.ogg"},
    };
    for (const auto& c : scores) {
        SCOPED_TRACE(c.source);
        std::string again = (dir / "again.ogg").string();
        RunResult run = Sndgen("score " + c.source + " " + again);
        ASSERT_EQ(run.status, 0) << run.output;
        std::string built = ReadBytes(c.built);
        // ReadBytes gives an empty string for an unreadable file, so without this check two
        // missing files would compare as equal.
        ASSERT_FALSE(built.empty());
        // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message.
        EXPECT_TRUE(ReadBytes(again) == built) << "bytes differ from the build's " << c.built;
    }
    // Voices mode takes a directory as its target and writes one file per clip, named after the
    // clip; three of them are compared.
    RunResult run = Sndgen("voices " + SOURCES + "/voices/Voice_C.txt " + dir.string());
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* clip : {"te_00", "li_03", "su_05"}) {
        EXPECT_TRUE(ReadBytes((dir / clip).string() + ".ogg") ==
                    ReadBytes(OUT + "/snd/Voice_C/" + clip + ".ogg"))
            << clip;
    }
}

TEST_F(Generation, BrokenScoreFailsNamingFileAndLineAndKeepsTheOldClip) {
    std::string source = Write("broken.txt",
                               "tempo 120\n"
                               "instrument piano program=0\n"
                               "\n"
                               "notes piano at=0 C4:1 D4:1 X4:1\n");
    // The old clip need not be real audio: any write to the target would change this text.
    std::string target = Write("old.ogg", "the clip from the last good build");
    RunResult run = Sndgen("score " + source + " " + target);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(source + ":4: bad note 'X4:1'"), std::string::npos) << run.output;
    EXPECT_EQ(ReadBytes(target), "the clip from the last good build");
    EXPECT_FALSE(fs::exists(target + ".part"));
}

TEST_F(Generation, VoiceClipOutsideItsLengthFailsOnItsLineAndWritesNothing) {
    std::string source = Write("words.txt",
                               "voice en+f3\n"
                               "clip A_00 Great A!\n"
                               "clip A_01 rate=450 a\n");
    RunResult run = Sndgen("voices " + source + " " + dir.string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(source + ":3: clip 'A_01' lasts"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir / "A_00.ogg")) << "no clip of a failed set is written";
}

TEST_F(Generation, MissingSourceOrSoundFontIsSaidPlainly) {
    RunResult missing =
        Sndgen("score " + (dir / "nope.txt").string() + " " + (dir / "x.ogg").string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("nope.txt:0: cannot open"), std::string::npos) << missing.output;

    // This score uses an instrument, which needs the sound font, so pointing --soundfont at a
    // missing file must fail and leave no output.
    std::string source = Write("song.txt", "instrument p program=0\nnotes p at=0 C4:1\n");
    RunResult noFont = Sndgen("score " + source + " " + (dir / "x.ogg").string() + " --soundfont " +
                              (dir / "none.sf2").string());
    EXPECT_EQ(noFont.status, 1);
    EXPECT_NE(noFont.output.find("sound font not found"), std::string::npos) << noFont.output;
    EXPECT_FALSE(fs::exists(dir / "x.ogg"));
}

// The counterpart of the missing font test: the font path is again one that does not exist, so
// success shows that a score made of tones alone never needs it.
TEST_F(Generation, ToneOnlyScoreNeedsNoSoundFontAndDecodes) {
    std::string source = Write("beep.txt",
                               "format 22050 1\ntempo 60\n"
                               "tone at=0 dur=0.2 wave=square from=A5 gain=0.5\n");
    std::string out = (dir / "beep.ogg").string();
    RunResult run =
        Sndgen("score " + source + " " + out + " --soundfont " + (dir / "none.sf2").string());
    ASSERT_EQ(run.status, 0) << run.output;
    DecodedClip clip = DecodeOgg(out);
    ASSERT_TRUE(clip.ok) << clip.error;
    EXPECT_EQ(clip.rate, 22050);
    // The tolerance of 0.01 s is about 220 frames at this rate.
    EXPECT_NEAR(clip.Seconds(), 0.2, 0.01);
}
