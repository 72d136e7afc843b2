// The menu overlay from the keyboard: Esc stands for the title screen's menu
// button, and backs out of the menu the way its own close buttons do.
#include "app/value_holder.h"
#include "play/game_manager.h"
#include "screens/menu.h"

void CS_Menu::EscapeKey() {
    CS_ValueHolder* vh = gValueHolder.Get();
    if (!vh) return;
    // A popup of its own (letter order, waiting for a score) wants an answer
    // from its buttons, not a key.
    if (vh->open_popup_warn_moji || vh->open_popup_wait_hs) return;
    if (vh->open_howTo >= 1) {
        // The how-to page opened from the menu closes back to it; the one a
        // new player is shown before a first game is read to the end.
        if (vh->open_menu_pause) CloseHowTo();
        return;
    }
    if (vh->open_menu_pause) {
        ToggleMenu();
        return;
    }
    CS_GameManager* gm = FindGameManager(false);
    if (gm && gm->pGameState == StateName(GameState::TitleRoot)) ToggleMenu();
}
