// The menu overlay's template: the app-wide object tagged "Menu". Its
// pictures are named after the fields that hold them ("GUI/common/<field>"),
// its sounds sit under snd/SE and snd/BGM; a missing one is logged by path and
// its slot stays empty. The language pictures are the menu's own to load.
#include "platform/audio/audio_clip.h"
#include "platform/gui/gui.h"
#include "platform/render/texture.h"
#include "scenes/asset_loading.h"
#include "scenes/scene_parts.h"
#include "screens/menu.h"

namespace {

// The how-to pages' site; the pages' paths are the menu's.
constexpr const char* HOWTO_SITE = "https://mojitoss.example";

}  // namespace

void RegisterMenuTemplate(mj::Engine& engine) {
    engine.Templates().Register("Pf/Pf_menu", [](mj::Engine& e) -> mj::Object& {
        mj::Object& o = e.CreateObject("Pf_menu");
        o.tag = "Menu";
        auto& m = o.AddComponent<CS_Menu>();
        // Every button is a bare hit area over its picture: a style that draws nothing.
        auto skin = std::make_shared<mj::Skin>();
        skin->SetStyle(mj::Gui::INVISIBLE_STYLE, {});
        m.GUISkin_menu = skin;
        auto picture = [&e](const char* field) {
            return LoadSceneAsset<mj::Picture>(e, std::string("GUI/common/") + field);
        };
        m.bt_menu_snd_on = picture("bt_menu_snd_on");
        m.bt_menu_snd_off = picture("bt_menu_snd_off");
        m.menu_thumb = picture("menu_thumb");
        m.menu_mask_app = picture("menu_mask_app");
        m.popup_board = picture("popup_board");
        m.popup_thank_btn = picture("popup_thank_btn");
        m.If_select = LoadSceneAsset<mj::AudioClip>(e, "snd/SE/If_select");
        m.If_open = LoadSceneAsset<mj::AudioClip>(e, "snd/SE/If_open");
        m.If_close = LoadSceneAsset<mj::AudioClip>(e, "snd/SE/If_close");
        m.Jingle_pause = LoadSceneAsset<mj::AudioClip>(e, "snd/BGM/Jingle_pause");
        m.howToSite = HOWTO_SITE;
        return o;
    });
}
