// The menu overlay's GUI pass: the sound button and the one panel in front.
// Rectangles are logical (640 x 960); those inside a panel are relative to
// the panel's top-left corner, which the panel's GUI group supplies.
#include "app/gui_depth.h"
#include "app/platformer.h"
#include "app/sound_machine.h"
#include "app/value_holder.h"
#include "platform/gui/gui.h"
#include "platform/scene/audio_source.h"
#include "screens/menu.h"

namespace {

constexpr float SOUND_BUTTON_SIDE = 112;

constexpr mj::Rect POPUP_PANEL{32, 96, 576, 762};
constexpr mj::Rect POPUP_TEXT{32, 188, 512, 328};

constexpr mj::Rect NARABI_BUTTONS{40, 624, 496, 96};
constexpr mj::Rect NARABI_NEW{40, 624, 248, 96};
constexpr mj::Rect NARABI_KEEP{288, 624, 248, 96};

constexpr mj::Rect WAIT_HS_THANKS{144, 624, 288, 96};

constexpr mj::Rect HOWTO_PICTURE{40, 40, 496, 680};
constexpr mj::Rect HOWTO_CLOSE{40, 624, 280, 96};
constexpr mj::Rect HOWTO_WEB{320, 624, 216, 96};

constexpr mj::Rect PAUSE_PANEL{0, 96, 640, 656};
constexpr mj::Rect PAUSE_CLOSE{504, 0, 120, 120};
constexpr mj::Rect PAUSE_HOWTO{48, 120, 256, 80};
constexpr mj::Rect PAUSE_VOLUME{56, 224, 240, 80};
// The thumb's rectangle around the slider's value point, which sits at the
// track's vertical centre (y 264): it spans y 200 to 312 and is centred in x.
constexpr mj::Rect PAUSE_THUMB_AROUND{-64, -64, 112, 112};
constexpr mj::Rect PAUSE_MUSIC_OFF{336, 232, 256, 80};
constexpr mj::Rect PAUSE_MUSIC{336, 224, 256, 80};
constexpr mj::Rect PAUSE_VOICE_1{48, 336, 256, 80};
constexpr mj::Rect PAUSE_VOICE{48, 328, 256, 80};
constexpr mj::Rect PAUSE_LANGUAGE{336, 328, 256, 80};
constexpr mj::Rect PAUSE_LETTER_ORDER{48, 432, 256, 80};
constexpr mj::Rect PAUSE_QUIT{336, 432, 256, 80};
constexpr mj::Rect PAUSE_QUIT_MASK{320, 424, 288, 112};

// Buttons are bare hit areas; the pictures under them show what they are.
bool Pressed(mj::Gui& gui, const mj::Rect& rect) {
    return gui.Button(rect, mj::Gui::INVISIBLE_STYLE);
}

}  // namespace

mj::Rect CS_Menu::OnScreen(const mj::Rect& l) const {
    const CS_ValueHolder& vh = *gValueHolder;
    return {vh.offsetX + l.x * vh.Hi_w, vh.offsetY + l.y * vh.Hi_h, l.w * vh.Hi_w, l.h * vh.Hi_h};
}

mj::Rect CS_Menu::InPanel(const mj::Rect& l) const {
    const CS_ValueHolder& vh = *gValueHolder;
    return {l.x * vh.Hi_w, l.y * vh.Hi_h, l.w * vh.Hi_w, l.h * vh.Hi_h};
}

void CS_Menu::OnGui() {
    if (GetEngine().ActiveSceneName() == "SceneLoad") return;
    mj::Gui* gui = GetEngine().GetService<mj::Gui>();
    CS_ValueHolder* vh = gValueHolder.Get();
    // Without the value holder there is no geometry and no state to show.
    if (!gui || !vh) return;
    gui->SetDepth(gui_depth::MENU);
    gui->SetSkin(GUISkin_menu.get());

    DrawSoundButton(*gui);
    if (AnyPanelOpen()) BlockBehindPanel(*gui);
    if (vh->open_popup_warn_moji)
        DrawLetterOrderPopup(*gui);
    else if (vh->open_popup_wait_hs)
        DrawWaitHighScorePopup(*gui);
    else if (vh->open_howTo >= 1)
        DrawHowToPopup(*gui);
    else if (vh->open_menu_pause)
        DrawPauseMenu(*gui);
}

bool CS_Menu::AnyPanelOpen() const {
    const CS_ValueHolder& vh = *gValueHolder;
    return vh.open_popup_warn_moji || vh.open_popup_wait_hs || vh.open_howTo >= 1 ||
           vh.open_menu_pause;
}

void CS_Menu::BlockBehindPanel(mj::Gui& gui) {
    // An open panel is modal: a press that no control of the menu takes lands
    // on this invisible hit area over the whole screen, which does nothing, so
    // the screens behind the panel never see it. The sound button stays
    // pressable, in front of it.
    const int depth = gui.Depth();
    gui.SetDepth(gui_depth::MENU_BARRIER);
    const float W = float(GetEngine().ScreenWidth());
    const float H = float(GetEngine().ScreenHeight());
    Pressed(gui, {0, 0, W, H});
    gui.SetDepth(depth);
}

void CS_Menu::DrawSoundButton(mj::Gui& gui) {
    CS_ValueHolder& vh = *gValueHolder;
    // A square on every screen shape: both sides follow the horizontal scale.
    const float side = SOUND_BUTTON_SIDE * vh.Hi_w;
    const mj::Rect rect{vh.offsetX, vh.offsetY, side, side};
    gui.DrawPicture(vh.toggleSound ? bt_menu_snd_on : bt_menu_snd_off, rect);
    if (!Pressed(gui, rect)) return;
    // No sound of its own: it may just have switched everything off.
    vh.toggleSound = !vh.toggleSound;
    vh.SetPrefs(setting_key::TOGGLE_SOUND);
    if (auto* sm = gSoundMachine.Get()) sm->ToggleMute();
}

void CS_Menu::BeginPanel(mj::Gui& gui, const mj::Rect& logical, const Picture& board) {
    const mj::Rect panel = OnScreen(logical);
    gui.BeginGroup(panel);
    gui.DrawPicture(board, {0, 0, panel.w, panel.h});
}

void CS_Menu::DrawLetterOrderPopup(mj::Gui& gui) {
    CS_ValueHolder& vh = *gValueHolder;
    BeginPanel(gui, POPUP_PANEL, popup_board);
    gui.DrawPicture(popup_narabi_text, InPanel(POPUP_TEXT));
    gui.DrawPicture(popup_narabi_btns, InPanel(NARABI_BUTTONS));
    if (Pressed(gui, InPanel(NARABI_NEW))) {
        PlaySE(If_select);
        vh.open_popup_warn_moji = false;
        // A new letter order for every type-0 mode and difficulty.
        std::vector<int> every(FIXED_RANDOM_COUNT);
        for (int n = 0; n < FIXED_RANDOM_COUNT; ++n) every[std::size_t(n)] = n;
        vh.MakeFixedRandom(every);
    }
    if (Pressed(gui, InPanel(NARABI_KEEP))) {
        PlaySE(If_close);
        vh.open_popup_warn_moji = false;
    }
    gui.EndGroup();
}

void CS_Menu::DrawWaitHighScorePopup(mj::Gui& gui) {
    BeginPanel(gui, POPUP_PANEL, popup_board);
    gui.DrawPicture(popup_wait_hs, InPanel(POPUP_TEXT));
    gui.DrawPicture(popup_thank_btn, InPanel(WAIT_HS_THANKS));
    if (Pressed(gui, InPanel(WAIT_HS_THANKS))) {
        PlaySE(If_close);
        gValueHolder->open_popup_wait_hs = false;
    }
    gui.EndGroup();
}

void CS_Menu::DrawHowToPopup(mj::Gui& gui) {
    BeginPanel(gui, POPUP_PANEL, popup_board);
    gui.DrawPicture(popup_howto, InPanel(HOWTO_PICTURE));
    if (Pressed(gui, InPanel(HOWTO_CLOSE))) CloseHowTo();
    if (Pressed(gui, InPanel(HOWTO_WEB))) OpenHowToPage();
    gui.EndGroup();
}

void CS_Menu::DrawPauseMenu(mj::Gui& gui) {
    CS_ValueHolder& vh = *gValueHolder;
    BeginPanel(gui, PAUSE_PANEL, menu);
    if (Pressed(gui, InPanel(PAUSE_CLOSE))) BackToTitle();
    if (Pressed(gui, InPanel(PAUSE_HOWTO))) {
        PlaySE(If_select);
        OpenHowTo();
    }

    const float v = gui.HorizontalSlider(InPanel(PAUSE_VOLUME), vh.soundVolume, 0.0f, 1.0f,
                                         {menu_thumb, InPanel(PAUSE_THUMB_AROUND)});
    if (v != vh.soundVolume) {
        vh.soundVolume = v;
        // Heard at once while sound is on; with sound off the listener stays
        // silent and switching sound on later brings this volume.
        CS_SoundMachine* sm = gSoundMachine.Get();
        mj::AudioListener* listener = sm ? sm->pAudioListener.Get() : nullptr;
        if (vh.toggleSound && listener) listener->SetVolume(v);
    }

    if (!vh.playBGM) gui.DrawPicture(menu_music, InPanel(PAUSE_MUSIC_OFF));
    if (Pressed(gui, InPanel(PAUSE_MUSIC))) {
        PlaySE(If_select);
        // Only the setting: music already paused resumes as it was.
        vh.playBGM = !vh.playBGM;
        vh.SetPrefs(setting_key::PLAY_BGM);
    }
    if (vh.voiceKind == 1) gui.DrawPicture(menu_voice, InPanel(PAUSE_VOICE_1));
    if (Pressed(gui, InPanel(PAUSE_VOICE))) SwitchVoice();
    if (Pressed(gui, InPanel(PAUSE_LANGUAGE))) SwitchLanguage();
    if (Pressed(gui, InPanel(PAUSE_LETTER_ORDER))) {
        PlaySE(If_open);
        vh.open_popup_warn_moji = true;
    }
    const bool ios = gPlatformer && gPlatformer->platform == "ios";
    if (!ios && Pressed(gui, InPanel(PAUSE_QUIT))) QuitApp();
    if (ios) gui.DrawPicture(menu_mask_app, InPanel(PAUSE_QUIT_MASK));
    gui.EndGroup();
}
