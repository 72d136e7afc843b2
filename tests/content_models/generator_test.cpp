// The generator run as the build runs it: same source, same bytes; a bad source line
// fails with its file and line named and leaves an earlier output untouched.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

// The exit code of one generator run, already unpacked from the shell's wait status, with all it
// wrote to stderr.
struct RunResult {
    int status;
    std::string errors;
};

// Runs the generator through the shell and waits for it. Each argument stands in single quotes,
// which lets paths contain spaces but not a single quote.
RunResult Generate(const std::string& source, const fs::path& outDir, const std::string& resource) {
    // The folder has to exist before the command starts, because the shell opens the stderr log
    // inside it.
    fs::create_directories(outDir);
    fs::path log = outDir / "stderr.txt";
    std::string cmd = "'" + MODELGEN + "' '" + source + "' '" + outDir.string() + "' '" + resource +
                      "' 2>'" + log.string() + "'";
    int status = std::system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // std::system returns a wait status, not the exit code: on Linux an exit code of 1 arrives as
    // 256, and WEXITSTATUS turns it back into 1.
    return {WEXITSTATUS(status), text.str()};
}

// Reads the file unchanged in binary mode. A file that cannot be opened yields an empty string, so
// callers that compare two results must also check that one is not empty.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class GeneratorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests that run in parallel out of each other's
        // folders.
        dir = fs::temp_directory_path() /
              ("modelgen_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a folder left by a run that was killed could still be here.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(GeneratorTest, SameSourcesGiveIdenticalBytes) {
    for (const std::string& name : ManifestEntries(MANIFEST_DIR + "/models.txt", "model")) {
        SCOPED_TRACE(name);
        // substr(7) drops the leading "models/": "models/moji/A" is built from moji/A.shape under
        // the source folder.
        std::string source = SOURCE_DIR + "/" + name.substr(7) + ".shape";
        ASSERT_EQ(Generate(source, dir / "one", name).status, 0);
        ASSERT_EQ(Generate(source, dir / "two", name).status, 0);
        std::string one = Bytes(dir / "one" / (name + ".glb"));
        // Without this check two missing outputs would compare equal, as two empty strings.
        EXPECT_FALSE(one.empty());
        EXPECT_EQ(one, Bytes(dir / "two" / (name + ".glb")));
        // Also compares with the content already built, so a .shape edited without rebuilding the
        // content fails here.
        EXPECT_EQ(one, Bytes(CONTENT_DIR + "/" + name + ".glb"));
    }
}

TEST_F(GeneratorTest, BadLinesNameFileAndLineAndKeepTheOldOutput) {
    const std::string good = "material m colour=1,0,0\nbox m size=1,1,1\n";
    struct Case {
        std::string text;
        int line;
        std::string says;
    } cases[] = {
        {good + "box m size=1,1\n", 3, "wants 3 numbers"},
        {good + "box m size=1,x,1\n", 3, "wants numbers"},
        {good + "blob m size=1\n", 3, "unknown shape 'blob'"},
        {good + "box q size=1,1,1\n", 3, "unknown material 'q'"},
        {good + "box m size=1,1,1 colur=1\n", 3, "unknown key 'colur'"},
        {good + "box m size 1,1,1\n", 3, "expected key=value"},
        {"material m\nmaterial unused\nbox m size=1,1,1\n", 2, "never used"},
        {good + "text m font=/nonexistent.ttf text=A height=1 depth=1\n", 3, "cannot open font"},
        {good +
             "text m font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf text=\xe3\x81\xa6 "
             "height=1 depth=1\n",
         3, "no glyph for U+3066"},
        {good + "prism m depth=0.1 poly=0,0,1,0,2,0\n", 3, "encloses no area"},
        {good + "cylinder m radius=-1 height=1\n", 3, "greater than 0"},
    };
    // Has to be the path the generator derives from the output folder and resource name passed
    // below: dir, then "models/bad", then ".glb".
    fs::path out = dir / "models" / "bad.glb";
    fs::create_directories(out.parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        { std::ofstream(out) << "earlier"; }
        fs::path source = dir / "bad.shape";
        { std::ofstream(source) << c.text; }
        RunResult r = Generate(source.string(), dir, "models/bad");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.errors.find(source.string() + ":" + std::to_string(c.line) + ":"),
                  std::string::npos)
            << r.errors;
        EXPECT_NE(r.errors.find(c.says), std::string::npos) << r.errors;
        EXPECT_EQ(Bytes(out), "earlier");
    }
}

TEST_F(GeneratorTest, TexturePathsAreRelativeToTheModel) {
    fs::path source = dir / "t.shape";
    { std::ofstream(source) << "material m texture=Texture/field\nquad m size=1,1\n"; }
    ASSERT_EQ(Generate(source.string(), dir, "models/field/t").status, 0);
    std::string glb = Bytes(dir / "models/field/t.glb");
    // The model lies two folders deep, in models/field, so "Texture/field" must be reached by
    // going up twice and gains its .png extension.
    EXPECT_NE(glb.find("\"uri\":\"../../Texture/field.png\""), std::string::npos);
}

}  // namespace
