// Content that is damaged or gone never stops the game: a copy of the real
// content is damaged in ways that once aborted the run or went unnoticed,
// and the game must play on, naming each file it could not use.
#include <gtest/gtest.h>

#include <fstream>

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

}  // namespace
