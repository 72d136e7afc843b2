#pragma once
// CS_Menu: the app-wide menu overlay (tag "Menu"). The value holder makes it
// once at boot from "Pf/Pf_menu"; it survives every scene load.
//
// Every GUI pass outside the load scene it draws, at depth 1 (behind the
// value holder's mask, in front of the display), the sound button and at most
// one panel. The panel is chosen from the value holder's flags, first match
// wins: open_popup_warn_moji (letter order), open_popup_wait_hs (wait for the
// high score), open_howTo >= 1 (how to play), open_menu_pause (pause menu).
// Other components open a panel by setting its flag; the pause menu opens and
// closes only through ToggleMenu, which also stops and restores time and music.
// An open panel is modal: presses reach only the panel and the sound button.
//
// References are found on the first frame; a missing one is logged and left
// unset, and every step that needs it then skips what it cannot do.
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/gui/rect.h"

namespace mj {
class AudioClip;
class Gui;
class Skin;
}  // namespace mj
class CS_ValueHolder;
class CS_Platformer;
class CS_SoundMachine;
class CS_GameManager;

class CS_Menu : public mj::Component {
  public:
    using Clip = std::shared_ptr<mj::AudioClip>;
    using Picture = std::shared_ptr<mj::Asset>;

    // Set on the template.
    std::shared_ptr<mj::Skin> GUISkin_menu;
    Picture bt_menu_snd_on;
    Picture bt_menu_snd_off;
    Picture menu_thumb;
    Picture menu_mask_app;
    Picture popup_board;
    Picture popup_thank_btn;
    Clip If_select;
    Clip If_open;
    Clip If_close;
    Clip Jingle_pause;
    // Language pictures, reloaded by SetEJ.
    Picture menu;
    Picture menu_music;
    Picture menu_voice;
    Picture popup_howto;
    Picture popup_narabi_text;
    Picture popup_narabi_btns;
    Picture popup_wait_hs;
    mj::Ref<CS_ValueHolder> gValueHolder;
    mj::Ref<CS_Platformer> gPlatformer;
    mj::Ref<CS_SoundMachine> gSoundMachine;
    // Where the how-to pages live: scheme and host, no trailing slash.
    std::string howToSite;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnGui() override;

    void ToggleMenu();
    // Esc: opens the menu where the title screen's button would, closes it
    // (and the how-to page opened from it); does nothing anywhere else.
    void EscapeKey();
    void OpenHowTo();
    void CloseHowTo();
    // Drops the language pictures and loads those of the current language.
    void SetEJ();

    // The how-to page's address for a language (non-zero: Japanese).
    std::string HowToUrl(int theLanguage) const;

  private:
    // A logical rectangle on the screen, and one inside a panel's group.
    mj::Rect OnScreen(const mj::Rect& logical) const;
    mj::Rect InPanel(const mj::Rect& logical) const;
    void PlaySE(const Clip& clip);
    // The play scene's game manager; logs when it should be there and is not.
    CS_GameManager* FindGameManager(bool logMissing);

    bool AnyPanelOpen() const;
    void BlockBehindPanel(mj::Gui& gui);
    void DrawSoundButton(mj::Gui& gui);
    void DrawLetterOrderPopup(mj::Gui& gui);
    void DrawWaitHighScorePopup(mj::Gui& gui);
    void DrawHowToPopup(mj::Gui& gui);
    void DrawPauseMenu(mj::Gui& gui);
    void BeginPanel(mj::Gui& gui, const mj::Rect& logical, const Picture& board);

    void BackToTitle();
    void SwitchVoice();
    void SwitchLanguage();
    void OpenHowToPage();
    void QuitApp();
};
