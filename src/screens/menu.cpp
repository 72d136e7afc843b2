// The menu overlay's life and operations; its GUI pass is in menu_panels.cpp.
#include "screens/menu.h"

#include "app/platformer.h"
#include "app/sound_machine.h"
#include "app/value_holder.h"
#include "platform/core/log.h"
#include "platform/system/app_services.h"
#include "play/game_manager.h"

namespace {

// The seven pictures that follow the language, by field and picture name.
struct LanguagePicture {
    // A pointer to member, so one table serves whichever menu instance runs the loop in SetEJ.
    CS_Menu::Picture CS_Menu::*field;
    const char* name;
};
// SetEJ walks this table for both unloading and loading, so a picture that changes with the
// language needs its row here; one left out would never be loaded by it.
const LanguagePicture LANGUAGE_PICTURES[] = {
    {&CS_Menu::menu, "menu"},
    {&CS_Menu::menu_music, "menu_music"},
    {&CS_Menu::menu_voice, "menu_voice"},
    {&CS_Menu::popup_howto, "popup_howto"},
    {&CS_Menu::popup_narabi_text, "popup_narabi_text"},
    {&CS_Menu::popup_narabi_btns, "popup_narabi_btns"},
    {&CS_Menu::popup_wait_hs, "popup_wait_hs"},
};

// An object without the tag and a tagged object lacking the component end the same way: the given
// line is logged and the result is null, which leaves the caller's Ref unset.
template <class T>
mj::Ref<T> FindTagged(mj::Engine& engine, const char* tag, const char* missingLine) {
    mj::Object* o = engine.FindWithTag(tag);
    T* found = o ? o->Get<T>() : nullptr;
    if (!found) mj::Log(missingLine);
    return found;
}

}  // namespace

void CS_Menu::OnCreate() {
    GetObject().SetSurvivesSceneLoad();
}

void CS_Menu::OnFirstFrame() {
    mj::Engine& e = GetEngine();
    // The value holder has to be found before SetEJ runs below, since SetEJ reads the language
    // from it.
    gValueHolder =
        FindTagged<CS_ValueHolder>(e, "ValueHolder", "Menu:バリューホルダが見つからないよ！");
    gPlatformer =
        FindTagged<CS_Platformer>(e, "Platformer", "Menu:プラットフォーマーが見つからないよ！");
    gSoundMachine =
        FindTagged<CS_SoundMachine>(e, "SoundMachine", "Menu:サウンドマシーンが見つからないよ！");
    SetEJ();
}

// Flips between open and closed from open_menu_pause alone, so a caller that wants one particular
// direction must check that flag first, as EscapeKey does. Without a value holder nothing changes,
// neither time nor music.
void CS_Menu::ToggleMenu() {
    CS_ValueHolder* vh = gValueHolder.Get();
    if (!vh) return;
    CS_SoundMachine* sm = gSoundMachine.Get();
    if (vh->open_menu_pause) {
        vh->open_menu_pause = false;
        // Goes back to the game's own speed held in the value holder, not to a fixed 1, because
        // opening the menu overwrote the engine's scale with 0.
        GetEngine().SetTimeScale(vh->timeScale);
        // The slider only changes the field; closing is when the volume is kept.
        vh->SetPrefs(setting_key::SOUND_VOLUME);
        PlaySE(If_close);
        if (sm) sm->RetrieveBGM();
    } else {
        vh->open_menu_pause = true;
        GetEngine().SetTimeScale(0);
        PlaySE(Jingle_pause);
        if (sm) sm->PauseBGM();
    }
    // togglePause mirrors the flag just set, so both branches must have finished with
    // open_menu_pause before this copy.
    vh->togglePause = vh->open_menu_pause;
}

void CS_Menu::OpenHowTo() {
    PlaySE(If_open);
    if (auto* vh = gValueHolder.Get()) vh->open_howTo = 1;
}

void CS_Menu::CloseHowTo() {
    PlaySE(If_close);
    CS_ValueHolder* vh = gValueHolder.Get();
    if (!vh) return;
    vh->open_howTo = 0;
    // The game opened the page before a new player's first game: closing it
    // is what starts that game.
    CS_GameManager* gm = FindGameManager(false);
    // Closing the page from the pause menu finds another state, or no game manager at all, and
    // then only the flag is cleared. The lookup is silent because a missing manager is normal
    // outside the play scene.
    if (gm && gm->pGameState == StateName(GameState::DisplayHelp)) {
        vh->displayHelp = false;
        gm->SetGameState(GameState::GameStart);
    }
}

void CS_Menu::SetEJ() {
    mj::Resources& res = GetEngine().GetResources();
    CS_ValueHolder* vh = gValueHolder.Get();
    // Any language but 0 picks the Japanese folder: with language 1 the row "menu" loads
    // "GUI/j/menu", with 0 it loads "GUI/e/menu". If the value holder is missing, the English
    // folder is used.
    const std::string folder = vh && vh->language != 0 ? "GUI/j/" : "GUI/e/";
    for (const LanguagePicture& p : LANGUAGE_PICTURES) {
        Picture& slot = this->*p.field;
        // The old picture is unloaded and let go before its successor is loaded, so the slot never
        // holds on to both. On the first call the slots may be empty, hence the test.
        if (slot) res.Unload(slot);
        slot.reset();
        slot = res.LoadKind("picture", folder + p.name);
        // A failed load leaves the slot empty and the loop goes on with the remaining pictures.
        if (!slot) mj::Log("Menu: missing picture " + folder + p.name);
    }
}

std::string CS_Menu::HowToUrl(int theLanguage) const {
    return howToSite + (theLanguage != 0 ? "/mojitoss/howtoj.html" : "/mojitoss/howtoe.html");
}

void CS_Menu::PlaySE(const Clip& clip) {
    if (auto* sm = gSoundMachine.Get()) sm->PlaySE(clip);
}

CS_GameManager* CS_Menu::FindGameManager(bool logMissing) {
    mj::Object* o = GetEngine().FindByName("gGameManager");
    CS_GameManager* gm = o ? o->Get<CS_GameManager>() : nullptr;
    if (!gm && logMissing) mj::Log("gGameManagerが見つからない！:Menu");
    return gm;
}

void CS_Menu::BackToTitle() {
    // Called from the open pause menu, so this toggle closes it, restoring time and music first.
    // Outside the play scene that is all the button does.
    ToggleMenu();
    if (GetEngine().ActiveSceneName() != "ScenePlay") return;
    if (CS_GameManager* gm = FindGameManager(true)) gm->SetGameState(GameState::TitleRoot);
    // The music resumed by closing belongs to the title; no music plays until
    // the next game starts its own.
    if (auto* sm = gSoundMachine.Get()) sm->StopBGM();
}

void CS_Menu::SwitchVoice() {
    PlaySE(If_select);
    CS_ValueHolder* vh = gValueHolder.Get();
    if (!vh) return;
    // Normalises as it flips: 0 becomes 1, and any other value becomes 0.
    vh->voiceKind = vh->voiceKind != 0 ? 0 : 1;
    vh->SetPrefs(setting_key::VOICE_KIND);
    if (GetEngine().ActiveSceneName() != "ScenePlay") return;
    if (CS_GameManager* gm = FindGameManager(true)) gm->SetVoice();
}

void CS_Menu::SwitchLanguage() {
    PlaySE(If_select);
    CS_ValueHolder* vh = gValueHolder.Get();
    if (!vh) return;
    vh->language = vh->language != 0 ? 0 : 1;
    vh->SetPrefs(setting_key::LANGUAGE);
    // Must follow the flip above, as the folder is chosen from the new language. The game manager
    // then gets its own call, because SetEJ here reloads only the menu's pictures.
    SetEJ();
    if (GetEngine().ActiveSceneName() != "ScenePlay") return;
    if (CS_GameManager* gm = FindGameManager(true)) gm->SetEJ();
}

void CS_Menu::OpenHowToPage() {
    PlaySE(If_select);
    CS_ValueHolder* vh = gValueHolder.Get();
    // Saved before the player is sent out to the page, as a volume moved on the slider is
    // otherwise kept only when the menu closes.
    if (vh) vh->SaveEverything();
    if (auto* app = GetEngine().GetService<mj::AppServices>())
        app->OpenUrl(HowToUrl(vh ? vh->language : 0));
}

void CS_Menu::QuitApp() {
    PlaySE(If_select);
    // Quitting skips the menu's close, the other moment the volume is kept.
    if (auto* vh = gValueHolder.Get()) vh->SaveEverything();
    if (auto* app = GetEngine().GetService<mj::AppServices>()) app->Quit();
}
