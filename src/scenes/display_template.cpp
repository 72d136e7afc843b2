// The display's template: the object tagged "Display" that draws the screens,
// with its skin, its two button sounds, every picture it holds for the whole
// scene ("GUI/common/<field>"), the addresses of the maker's web pages and the
// store pages of the categories' titles; and the floating score's template
// with its five colour sets of digits.
#include "platform/audio/audio_clip.h"
#include "platform/gui/gui.h"
#include "platform/gui/skin.h"
#include "platform/render/texture.h"
#include "scenes/asset_loading.h"
#include "scenes/scene_parts.h"
#include "screens/display.h"
#include "screens/floating_message.h"

namespace {

void SetWebPages(CS_Display& d) {
    const std::string site = "https://mojitoss.example/";
    d.appListUrl_android_j = site + "apps/android/ja/";
    d.appListUrl_android_e = site + "apps/android/en/";
    d.appListUrl_ios_j = site + "apps/ios/ja/";
    d.appListUrl_ios_e = site + "apps/ios/en/";
    d.appListUrl_amazon_j = site + "apps/amazon/ja/";
    d.appListUrl_amazon_e = site + "apps/amazon/en/";
    d.appListUrl_j = site + "apps/ja/";
    d.appListUrl_e = site + "apps/en/";
    d.homeUrl_j = site + "ja/";
    d.homeUrl_e = site + "en/";
    // In the order of the title pictures; two titles have no page in the Amazon store.
    const char* const titles[] = {"wheelrush", "coinslidejpy", "floppark", "pawgrabber",
                                  "sugarscoop"};
    for (int i = 0; i < 5; ++i) {
        const std::string title = site + "titles/" + titles[i] + "/";
        d.titlePages[i].ios_e = title + "ios/en/";
        d.titlePages[i].ios_j = title + "ios/ja/";
        d.titlePages[i].amazon = i < 2 ? "" : title + "amazon/";
    }
}

}  // namespace

void RegisterDisplayTemplate(mj::Engine& engine) {
    // A floating score is made on every right delivery: its 55 digit pictures
    // are looked up once, by the first one, and shared by all that follow.
    auto pictures = std::make_shared<std::vector<std::shared_ptr<mj::Picture>>>();
    engine.Templates().Register("Pf/Pf_FloatingMessage", [pictures](mj::Engine& e) -> mj::Object& {
        const auto& fields = CS_FloatingMessage::TemplatePictures();
        if (pictures->empty())
            for (auto& entry : fields)
                pictures->push_back(
                    LoadSceneAsset<mj::Picture>(e, std::string("GUI/common/") + entry.first));
        mj::Object& o = e.CreateObject("Pf_FloatingMessage");
        auto& m = o.AddComponent<CS_FloatingMessage>();
        size_t i = 0;
        for (auto& entry : fields) m.*(entry.second) = (*pictures)[i++];
        return o;
    });
    engine.Templates().Register("Pf/Pf_Display", [](mj::Engine& e) -> mj::Object& {
        mj::Object& o = e.CreateObject("Pf_Display");
        o.tag = "Display";
        auto& d = o.AddComponent<CS_Display>();
        // Every button is an invisible hit area over a picture drawn on its own.
        d.GUISkin_menu = std::make_shared<mj::Skin>();
        d.GUISkin_menu->SetStyle(mj::Gui::INVISIBLE_STYLE, {});
        d.SE_start = LoadSceneAsset<mj::AudioClip>(e, "snd/SE/SE_start");
        d.SE_select = LoadSceneAsset<mj::AudioClip>(e, "snd/SE/SE_select");
        for (auto& [name, field] : CS_Display::TemplatePictures())
            d.*field = LoadSceneAsset<mj::Picture>(e, std::string("GUI/common/") + name);
        d.Pf_FloatingMessage = e.GetResources().Load<mj::ObjectTemplate>("Pf/Pf_FloatingMessage");
        SetWebPages(d);
        return o;
    });
}
