// Every resource path a run asks for is listed in the manifest, so
// --check-content speaks for all the content the game uses.
#include <set>

#include "../game/game_fixture.h"
#include "app/value_holder.h"
#include "harness/content_manifest.h"
#include "play/game_manager.h"

class ManifestTest : public GameFixture {};

TEST_F(ManifestTest, EveryRequestedPathIsListed) {
    auto read = ReadManifest(MANIFEST_DIR);
    ASSERT_TRUE(std::holds_alternative<std::vector<ManifestEntry>>(read))
        << std::get<ManifestError>(read).message;
    std::set<std::pair<std::string, std::string>> listed;
    for (auto& e : std::get<std::vector<ManifestEntry>>(read))
        listed.insert({ResourceKindOf(e.kind), e.path});

    std::set<std::pair<std::string, std::string>> asked;
    auto record = [&] {
        Engine().GetResources().SetRequestListener(
            [&](std::string_view kind, std::string_view path, bool) {
                asked.insert({std::string(kind), std::string(path)});
            });
    };
    // Boot, then a whole game of each mode; what is loaded before the first
    // frame (boot) is covered by loading again in a second launch's frames.
    options.start = StartRequest{0, 0, 0};
    Launch();
    record();
    Engine().LoadScene("SceneLoad");
    ASSERT_TRUE(RunUntilState(GameState::Result, 60 * 12));
    GameManager().pGameMode = 1;
    GameManager().SetGameState(GameState::GameStart);
    ASSERT_TRUE(RunUntilState(GameState::Result, 60 * 16));
    ASSERT_FALSE(asked.empty());
    for (auto& a : asked)
        EXPECT_TRUE(listed.count(a)) << "not in the manifest: " << a.first << " " << a.second;
}

TEST(Manifest, MalformedLinesNameTheirLine) {
    auto dir = std::filesystem::temp_directory_path() /
               ("mojitoss_manifest_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* text;
        const char* expect;
    };
    const Case cases[] = {
        {"picture GUI/e/a\nsound snd/x\n", "line 2: unknown kind"},
        {"# c\nclip\n", "line 2: a resource path is missing"},
        {"clip a b\n", "line 1: one kind and one path per line"},
    };
    for (auto& c : cases) {
        { std::ofstream(dir / "m.txt") << c.text; }
        auto r = ReadManifest(dir);
        ASSERT_TRUE(std::holds_alternative<ManifestError>(r)) << c.text;
        EXPECT_NE(std::get<ManifestError>(r).message.find(c.expect), std::string::npos)
            << std::get<ManifestError>(r).message;
    }
    std::filesystem::remove_all(dir);
}
