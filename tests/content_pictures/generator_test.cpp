// The generator as the build runs it: the same sources give the same bytes, and a
// bad source stops it with a message naming the file and line while the pictures
// already made stay as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "png_probe.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Sources() {
    std::vector<std::string> out;
    std::stringstream in(PICTURES_SOURCES);
    std::string part;
    while (std::getline(in, part, '|')) out.push_back(part);
    return out;
}

struct PicgenRun {
    int status;
    std::string output;  // stdout and stderr together
};

PicgenRun Picgen(const fs::path& outDir, const std::vector<std::string>& sources,
                 const std::string& manifest = PICTURES_MANIFEST) {
    std::string command =
        std::string(PICGEN_PATH) + " build '" + outDir.string() + "' '" + manifest + "'";
    for (auto& s : sources) command += " '" + s + "'";
    command += " 2>&1";
    PicgenRun run{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    run.status = pclose(pipe);
    return run;
}

std::map<std::string, std::vector<unsigned char>> Snapshot(const fs::path& dir) {
    std::map<std::string, std::vector<unsigned char>> out;
    for (auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            out[fs::relative(entry.path(), dir).string()] = ReadBytes(entry.path().string());
    return out;
}

class Generator : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("picgen_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(Generator, SameSourcesGiveIdenticalFiles) {
    PicgenRun first = Picgen(root / "a", Sources());
    PicgenRun second = Picgen(root / "b", Sources());
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(second.status, 0) << second.output;
    auto a = Snapshot(root / "a");
    auto b = Snapshot(root / "b");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.size(), b.size());
    for (auto& [path, bytes] : a) EXPECT_TRUE(bytes == b[path]) << path << " differs";
    // The build's own output came from the same sources.
    for (auto& [path, bytes] : a)
        EXPECT_TRUE(bytes == ReadBytes(std::string(PICTURES_CONTENT_DIR) + "/" + path)) << path;
}

// The error checks run on a two-picture source of their own: what they check
// is how a bad line is reported and that the old pictures stay, which does not
// need the game's whole set of pictures.
const std::string SMALL_MANIFEST = std::string(PICTURES_FIXTURE_DIR) + "/small_manifest.txt";
const std::string SMALL_SOURCE = std::string(PICTURES_FIXTURE_DIR) + "/small_source.txt";

// A bad line appended to the last picture of a copied source.
struct BadLine {
    const char* line;
    const char* message;
};
const BadLine BAD_LINES[] = {
    {"box rect=1,2,3 colour=ink", "rect= needs 4 numbers"},
    {"box rect=0,0,9,9 colour=no_such_colour", "unknown colour no_such_colour"},
    {"wobble c=1,2", "unknown statement 'wobble'"},
    {"text rect=0,0,20,10 t=\"far too long for the box\" size=30 min=20", "does not fit"},
    {"text rect=0,0,20,10 t=\"open", "unterminated quote"},
    {"picture GUI/common/not_listed size=8,8", "does not list"},
};

TEST_F(Generator, BadSourceLineFailsNamingFileAndLineAndKeepsOldPictures) {
    PicgenRun good = Picgen(root / "out", {SMALL_SOURCE}, SMALL_MANIFEST);
    ASSERT_EQ(good.status, 0) << good.output;
    auto before = Snapshot(root / "out");
    ASSERT_EQ(before.size(), 2u) << "the small source makes two pictures";
    for (const BadLine& bad : BAD_LINES) {
        SCOPED_TRACE(bad.line);
        std::vector<std::string> sources = {SMALL_SOURCE};
        fs::path copy = root / fs::path(sources.back()).filename();
        fs::copy_file(sources.back(), copy, fs::copy_options::overwrite_existing);
        int lines = 0;
        {
            std::ifstream in(copy);
            std::string text;
            while (std::getline(in, text)) ++lines;
        }
        std::ofstream(copy, std::ios::app) << "  " << bad.line << "\n";
        sources.back() = copy.string();

        PicgenRun run = Picgen(root / "out", sources, SMALL_MANIFEST);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(copy.string() + ":" + std::to_string(lines + 1) + ":"),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find(bad.message), std::string::npos) << run.output;
        EXPECT_TRUE(Snapshot(root / "out") == before) << "a failed run changed the pictures";
    }
}

}  // namespace
