// Esc on the desktop: the title screen's menu button from the keyboard.
#include <functional>

#include "app/value_holder.h"
#include "game_fixture.h"
#include "play/game_manager.h"

// Sends the menu key through the session and checks the value holder's panel flags and the
// engine's time scale. PressEsc also runs one frame, so the flags are read after the game has had
// a frame to act on the key. The tests launch and run to the title first, then bring up a panel or
// another screen and press.
class MenuKeyTest : public GameFixture {
  protected:
    void PressEsc() {
        session->PressKey(Session::Key::Menu);
        Frames(1);
    }
};

TEST_F(MenuKeyTest, OpensOnTheTitleAndClosesAgain) {
    Launch();
    ASSERT_TRUE(RunUntilState(GameState::TitleRoot));
    PressEsc();
    EXPECT_TRUE(ValueHolder().open_menu_pause);
    EXPECT_EQ(Engine().TimeScale(), 0.0) << "the open menu stops time, as its button does";
    PressEsc();
    EXPECT_FALSE(ValueHolder().open_menu_pause);
    EXPECT_NE(Engine().TimeScale(), 0.0);
}

TEST_F(MenuKeyTest, ClosesTheHowToPageOpenedFromTheMenuBackToTheMenu) {
    Launch();
    ASSERT_TRUE(RunUntilState(GameState::TitleRoot));
    PressEsc();
    // The page is flagged on top of the open menu, so this press has to close the front panel
    // alone and leave the menu's flag set.
    ValueHolder().open_howTo = 1;
    PressEsc();
    EXPECT_EQ(ValueHolder().open_howTo, 0);
    EXPECT_TRUE(ValueHolder().open_menu_pause);
}

// Where the title screen shows no menu button, or a popup waits for its own
// answer, the key does nothing at all.
TEST_F(MenuKeyTest, DoesNothingWhereThereIsNoMenuButton) {
    struct Case {
        const char* name;
        std::function<void(CS_ValueHolder&)> prepare;
    };
    // The last row differs from the test above in one point: the how-to page is open without the
    // menu beneath it, and then the key must leave it open.
    const Case cases[] = {
        {"selection screen",
         [this](CS_ValueHolder&) {
             GameManager().SetGameState(GameState::SelectType);
             Frames(2);
         }},
        {"letter order popup", [](CS_ValueHolder& vh) { vh.open_popup_warn_moji = true; }},
        {"waiting for a score", [](CS_ValueHolder& vh) { vh.open_popup_wait_hs = true; }},
        {"first how-to page", [](CS_ValueHolder& vh) { vh.open_howTo = 1; }},
    };
    for (const Case& c : cases) {
        // Each row has a launch of its own, so it does not start from the state the row before
        // prepared.
        Launch();
        ASSERT_TRUE(RunUntilState(GameState::TitleRoot)) << c.name;
        c.prepare(ValueHolder());
        // Taken after the row's preparation, so the checks below mean "unchanged by the key"
        // whether or not the row set that flag.
        const bool warn = ValueHolder().open_popup_warn_moji,
                   wait = ValueHolder().open_popup_wait_hs;
        const int howTo = ValueHolder().open_howTo;
        PressEsc();
        EXPECT_FALSE(ValueHolder().open_menu_pause) << c.name;
        EXPECT_EQ(ValueHolder().open_popup_warn_moji, warn) << c.name;
        EXPECT_EQ(ValueHolder().open_popup_wait_hs, wait) << c.name;
        EXPECT_EQ(ValueHolder().open_howTo, howTo) << c.name;
    }
}
