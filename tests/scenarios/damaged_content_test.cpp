// Content that is damaged or gone never stops the game: a copy of the real
// content is damaged in ways that once aborted the run or went unnoticed,
// and the game must play on, naming each file it could not use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "game_process.h"
#include "platform_system/temp_dir.h"

using mj::scenario::GameRun;
using mj::scenario::HasLine;
using mj::scenario::ReadFileText;
using mj::scenario::RunExecutable;

namespace {

namespace fs = std::filesystem;

// Makes the model's first buffer declare no bytes, its views still pointing
// into it. The length keeps its width (padded with JSON spaces), so the
// binary's chunk lengths stay right.
void EmptyFirstBuffer(const fs::path& model) {
    std::string bytes = ReadFileText(model);
    const size_t buffers = bytes.find("\"buffers\"");
    ASSERT_NE(buffers, std::string::npos) << model;
    const size_t length = bytes.find("\"byteLength\":", buffers) + 13;
    const size_t digits = bytes.find_first_not_of("0123456789", length) - length;
    bytes.replace(length, digits, "0" + std::string(digits - 1, ' '));
    std::ofstream(model, std::ios::binary | std::ios::trunc) << bytes;
}

GameRun PlayWith(const fs::path& content, const fs::path& data) {
    return RunExecutable({"--headless", "--frames", "900", "--start", "0:0:0", "--autoplay",
                          "--language", "en", "--content", content.string(), "--data-dir",
                          data.string()});
}

class DamagedContent : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path real = fs::path(MOJITOSS_EXE).parent_path() / "content";
        ASSERT_TRUE(fs::exists(real / "manifest")) << "no built content at " << real;
        fs::create_directories(dir.path);
        fs::copy(real, content, fs::copy_options::recursive);
    }
    mj::TempDir dir{"mojitoss_content"};
    fs::path content = dir.path / "content";
    fs::path data = dir.path / "data";
};

TEST_F(DamagedContent, ModelsWithAnEmptyBufferAreMissingNotFatal) {
    int damaged = 0;
    for (auto& e : fs::recursive_directory_iterator(content / "models"))
        if (e.path().extension() == ".glb") {
            EmptyFirstBuffer(e.path());
            ++damaged;
        }
    ASSERT_GT(damaged, 0);
    GameRun run = PlayWith(content, data);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* model : {"models/goal/goal0.glb", "models/field/ground.glb"})
        EXPECT_TRUE(HasLine(run.err, "mesh: cannot load " + (content / model).string()))
            << model << ": " << run.err;
}

TEST_F(DamagedContent, ATexturePathThatNamesAFolderIsAMissingTexture) {
    // The ground model names ../../Texture/field.png.
    fs::remove(content / "Texture" / "field.png");
    fs::create_directories(content / "Texture" / "field.png");
    GameRun run = PlayWith(content, data);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(HasLine(run.err, "field.png: not a file")) << run.err;
}

TEST_F(DamagedContent, AMissingVoiceFolderIsNamed) {
    fs::remove_all(content / "snd" / "Voice_B");
    GameRun run = PlayWith(content, data);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* clip : {"missing clip: snd/Voice_B/A_00", "missing clip: snd/Voice_B/C_05"})
        EXPECT_TRUE(HasLine(run.err, clip)) << clip << ": " << run.err;
}

// A windowed start checks the clips and decodes the pictures the last one
// loaded on a worker, ahead of their load. A clip or picture damaged since
// is still refused when the scene loads it, with the same lines as without
// the list, one gone since is named once more, and the game plays on.
TEST_F(DamagedContent, FilesDamagedSinceTheLastStartAreStillRefusedAtTheirLoad) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const fs::path cache = dir.path / "cache";
    // The runs keep their list in a cache folder of their own.
    struct CacheHere {
        std::optional<std::string> kept;
        explicit CacheHere(const fs::path& folder) {
            if (const char* was = std::getenv("XDG_CACHE_HOME")) kept = was;
            setenv("XDG_CACHE_HOME", folder.c_str(), 1);
        }
        ~CacheHere() {
            if (kept)
                setenv("XDG_CACHE_HOME", kept->c_str(), 1);
            else
                unsetenv("XDG_CACHE_HOME");
        }
    } cacheHere(cache);
    auto windowed = [&](const fs::path& data) {
        return RunExecutable({"--window", "320x480", "--frames", "3", "--language", "en",
                              "--content", content.string(), "--data-dir", data.string()});
    };
    GameRun first = windowed(dir.path / "first");
    const fs::path list = cache / "mojitoss" / "start-list.txt";
    if (first.status != 0 && !fs::exists(list))
        GTEST_SKIP() << "no window can be opened here: " << first.err;
    EXPECT_EQ(first.status, 0) << first.err;
    // The field's and the gauge's textures are named by their models, not loaded as resources.
    for (const char* line :
         {"clip snd/SE/SE_okay", "picture GUI/e/title_logo", "picture GUI/common/dspScore",
          "texture Texture/field", "texture Texture/pgage_level"})
        EXPECT_TRUE(HasLine(ReadFileText(list), line)) << line << ": " << ReadFileText(list);

    // A byte flipped halfway: the Ogg page's and the PNG chunk's checksums fail.
    for (const char* file : {"snd/SE/SE_okay.ogg", "GUI/e/title_logo.png", "Texture/field.png"}) {
        std::string bytes = ReadFileText(content / file);
        ASSERT_GT(bytes.size(), 200u) << file;
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10);
        std::ofstream(content / file, std::ios::binary | std::ios::trunc) << bytes;
    }
    fs::remove(content / "GUI" / "common" / "dspScore.png");
    GameRun second = windowed(dir.path / "second");
    fs::remove(list);
    GameRun third = windowed(dir.path / "third");

    const std::string clip = (content / "snd" / "SE" / "SE_okay.ogg").string();
    const std::string picture = (content / "GUI" / "e" / "title_logo.png").string();
    const std::string texture = (content / "models/field/../../Texture/field.png").string();
    for (const char* run : {"second", "third"}) {
        const std::string log = ReadFileText(dir.path / run / "mojitoss.log");
        EXPECT_TRUE(HasLine(log, "audio: cannot load clip " + clip + ": no whole Ogg page"))
            << run << ": " << log;
        EXPECT_TRUE(HasLine(log, "missing clip: snd/SE/SE_okay")) << run << ": " << log;
        EXPECT_TRUE(HasLine(log, "picture: cannot load " + picture)) << run << ": " << log;
        EXPECT_TRUE(HasLine(log, "missing picture: GUI/e/title_logo")) << run << ": " << log;
        EXPECT_TRUE(HasLine(log, "texture: cannot load " + texture)) << run << ": " << log;
        EXPECT_TRUE(HasLine(log, "missing content: picture GUI/common/dspScore"))
            << run << ": " << log;
    }
    EXPECT_TRUE(HasLine(ReadFileText(dir.path / "second" / "mojitoss.log"),
                        "start list: picture GUI/common/dspScore is not in the content any more"));
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(third.status, 0) << third.err;
}

}  // namespace
