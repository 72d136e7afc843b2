// Templates of the four app-wide objects.
#include "app/load_manager.h"
#include "app/platformer.h"
#include "app/sound_machine.h"
#include "app/value_holder.h"
#include "data/score_keys.h"
#include "platform/render/texture.h"
#include "platform/scene/audio_source.h"
#include "scenes/asset_loading.h"
#include "scenes/scene_parts.h"
#include "screens/menu.h"
#include "services/analytics_startup.h"
#include "services/leaderboard_client.h"

void RegisterAudioBoxTemplate(mj::Engine& engine);

// Each template is registered under a path, and the builders hand the same paths to Load to refer
// to one another. Renaming a path here means changing the matching Load calls too.
void RegisterAppTemplates(mj::Engine& engine) {
    RegisterAudioBoxTemplate(engine);
    auto& t = engine.Templates();
    t.Register("Pf/Pf_ValueHolder", [](mj::Engine& e) -> mj::Object& {
        mj::Object& o = e.CreateObject("Pf_ValueHolder");
        // Other objects find this one by its tag, as CS_PrizeManager does with FindWithTag, so the
        // tag must keep this spelling.
        o.tag = "ValueHolder";
        auto& vh = o.AddComponent<CS_ValueHolder>();
        auto& res = e.GetResources();
        vh.Pf_platformer = res.Load<mj::ObjectTemplate>("Pf/Pf_platformer");
        vh.Pf_soundMachine = res.Load<mj::ObjectTemplate>("Pf/Pf_soundMachine");
        vh.Pf_menu = res.Load<mj::ObjectTemplate>("Pf/Pf_menu");
        vh.Mask = LoadSceneAsset<mj::Picture>(e, "GUI/common/Mask");
        return o;
    });
    t.Register("Pf/Pf_platformer", [](mj::Engine& e) -> mj::Object& {
        mj::Object& o = e.CreateObject("Pf_platformer");
        o.tag = "Platformer";
        o.AddComponent<CS_Platformer>();
        // One board per high score, named after its key, in the same order.
        auto& boards = o.AddComponent<GameCenterManager_zel>();
        // The count comes from the table, so a combination added there gets its board id without a
        // change here. The key is part of the id, so altering what HighScoreKey returns also
        // renames the board.
        boards.leaderBoardNum = int(SCORE_COMBINATIONS.size());
        for (int k = 0; k < boards.leaderBoardNum; ++k)
            boards.LeaderBoardIDField(k) = "mojitoss." + HighScoreKey(SCORE_COMBINATIONS[k]);
        return o;
    });
    t.Register("Pf/Pf_soundMachine", [](mj::Engine& e) -> mj::Object& {
        mj::Object& o = e.CreateObject("Pf_soundMachine");
        o.tag = "SoundMachine";
        AddSoundMachineParts(e, o);
        return o;
    });
    RegisterMenuTemplate(engine);
}

void BuildSceneLoad(mj::Engine& e) {
    mj::Object& o = e.CreateObject("LoadManager");
    auto& lm = o.AddComponent<CS_LoadManager>();
    // The load manager gets the template, not an object. The builder of Pf_ValueHolder in turn
    // loads the platformer, sound machine and menu templates, so the app-wide objects hang from
    // this one reference.
    lm.Pf_ValueHolder = e.GetResources().Load<mj::ObjectTemplate>("Pf/Pf_ValueHolder");
    // The load scene is built once per launch, so this records one app open per launch.
    e.CreateObject("AnalyticsStartup").AddComponent<FirebaseManager_zel2>();
}

// Adds only the components; the caller sets the name and the "SoundMachine" tag by which
// CS_PrizeManager looks the object up.
void AddSoundMachineParts(mj::Engine& e, mj::Object& o) {
    o.AddComponent<mj::AudioListener>();
    auto& sm = o.AddComponent<CS_SoundMachine>();
    sm.Pf_AudioSource_box = e.GetResources().Load<mj::ObjectTemplate>("Pf/Pf_AudioSource_box");
}

void RegisterAudioBoxTemplate(mj::Engine& engine) {
    engine.Templates().Register("Pf/Pf_AudioSource_box", [](mj::Engine& e) -> mj::Object& {
        mj::Object& o = e.CreateObject("Pf_AudioSource_box");
        // The source is added bare, with no clip or settings, so whoever instantiates the box has
        // to supply them.
        o.AddComponent<mj::AudioSource>();
        return o;
    });
}
