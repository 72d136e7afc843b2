/*
 * Loads resources from a real temporary directory and checks that a resource path and the file
 * behind it lead to each other only inside the content root. The fixture writes the files, sets
 * the root and registers a loader for text, so loading, caching, PathOf and Resolve all work on
 * actual files. The last test uses an Engine instead and reaches a template registered in code
 * through the same Load and Resolve calls.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "platform/core/engine.h"

namespace mj {
namespace {

struct TextAsset : Asset {
    static constexpr const char* KIND = "text";
    std::string text;
};

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test name is part of the directory name, so two tests of this fixture do not share a
        // tree or delete each other's files in TearDown.
        root = std::filesystem::temp_directory_path() /
               ("mj_res_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "GUI/e");
        std::ofstream(root / "GUI/e/logo.txt") << "hello";
        // This file lies beside the content root and has an extension the loader accepts, so only
        // its place can be the reason it is not found.
        std::ofstream(root / "secret.txt") << "no";
        res.SetContentRoot(root / "GUI");
        res.RegisterKind("text", {".txt"}, [](const std::filesystem::path& f) {
            auto a = std::make_shared<TextAsset>();
            std::ifstream in(f);
            std::getline(in, a->text);
            return a;
        });
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::filesystem::path root;
    Resources res;
};

TEST_F(ResourcesTest, LoadsCachesAndReleases) {
    auto a = res.Load<TextAsset>("e/logo");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, "hello");
    EXPECT_EQ(a->Path(), "e/logo");
    // This compares pointers, so the second load must return the same object and not an equal
    // copy.
    EXPECT_EQ(res.Load<TextAsset>("e/logo"), a);
    res.ReleaseUnreferenced();
    EXPECT_EQ(res.CachedCount(), 1u);  // still held by `a`
    a.reset();
    res.ReleaseUnreferenced();
    EXPECT_EQ(res.CachedCount(), 0u);
}

TEST_F(ResourcesTest, MissingOrEscapingPathsGiveNone) {
    std::vector<std::pair<std::string, bool>> seen;
    res.SetRequestListener([&](std::string_view, std::string_view p, bool found) {
        seen.emplace_back(std::string(p), found);
    });
    EXPECT_FALSE(res.Load<TextAsset>("e/nothing"));
    EXPECT_FALSE(res.Load<TextAsset>(""));
    EXPECT_FALSE(res.Load<TextAsset>("../secret"));
    EXPECT_FALSE(res.Load<TextAsset>((root / "secret").string()));
    EXPECT_FALSE(res.LoadKind("unknown-kind", "e/logo"));
    // Failed requests reach the listener too, even for an empty path or an unknown kind: five
    // loads, five entries.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_FALSE(seen[0].second);
}

// A file named the way a model names its pictures, through its own folder,
// is the resource it resolves from; one outside the content, of another
// extension or of a kind not known is none.
TEST_F(ResourcesTest, AFileGivesBackTheResourcePathItResolvesFrom) {
    const std::filesystem::path content = root / "GUI";
    const struct {
        const char* kind;
        std::filesystem::path file;
        std::optional<std::string> path;
    } cases[] = {
        {"text", content / "e/logo.txt", "e/logo"},
        {"text", content / "models/field/../../e/logo.txt", "e/logo"},
        {"text", content / "./e/./logo.txt", "e/logo"},
        {"text", content / "e/logo.png", std::nullopt},
        {"text", root / "secret.txt", std::nullopt},
        {"text", content / "../secret.txt", std::nullopt},
        {"text", "/elsewhere/e/logo.txt", std::nullopt},
        {"text", content, std::nullopt},
        {"text", "", std::nullopt},
        {"unknown-kind", content / "e/logo.txt", std::nullopt},
    };
    // The folder models/field is never created, so the second case passes only if the dots are
    // folded in the path's text without asking the disk. The content root itself and an empty file
    // name have no resource path.
    for (const auto& c : cases) {
        EXPECT_EQ(res.PathOf(c.kind, c.file), c.path) << c.kind << " " << c.file;
        if (c.path) {
            // The way back gives the normalized file: the path with models/field/../.. comes back
            // as e/logo.txt under the root.
            EXPECT_EQ(res.Resolve(c.kind, *c.path), c.file.lexically_normal()) << c.file;
        }
    }
}

TEST(TemplatesAsResources, TemplatesLoadByPath) {
    Engine engine;
    engine.Templates().Register("Pf/Thing",
                                [](Engine& e) -> Object& { return e.CreateObject("thing"); });
    auto t = engine.GetResources().Load<ObjectTemplate>("Pf/Thing");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Path(), "Pf/Thing");
    EXPECT_FALSE(engine.GetResources().Load<ObjectTemplate>("Pf/Nope"));
    EXPECT_TRUE(engine.GetResources().Resolve("template", "Pf/Thing"));
}

}  // namespace
}  // namespace mj
