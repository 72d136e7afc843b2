// With no content at all the game still boots and plays; every asset the
// scene data expected is named in the log, so the gap is visible.
#include <set>

#include "game_fixture.h"
#include "play/game_manager.h"

class MissingContentTest : public GameFixture {};

TEST_F(MissingContentTest, EachMissingAssetIsLoggedAndTheGamePlaysOn) {
    options.autoplay = true;
    options.start = StartRequest{0, 0, 0};
    Launch();
    ASSERT_TRUE(RunUntilState(GameState::Play, 400));
    Frames(120);
    EXPECT_GT(GameManager().pMojiCount, 0);  // letters are still thrown and delivered
    std::set<std::string> missing;
    for (auto& l : Events("log")) {
        std::string text = l["text"];
        if (text.rfind("missing ", 0) == 0) missing.insert(text);
    }
    for (const char* expected :
         {"missing clip: snd/SE/SE_okay", "missing picture: GUI/common/Mask",
          "missing mesh: models/goal/goal0", "missing mesh: models/field/ground"})
        EXPECT_TRUE(missing.count(expected)) << expected;
}
