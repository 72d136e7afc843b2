// The letters, goal picture and voices of the current language and voice
// kind, and the music and horizon colour of a prize category.
#include <array>

#include "app/sound_machine.h"
#include "app/value_holder.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "play/change_color.h"
#include "play/game_manager.h"
#include "play/goal.h"
#include "screens/display.h"

namespace {

// The order of letters is the letter kind: entry 0 becomes Pf_Chara_0, and MakeCharacter picks the
// template by that number.
struct LanguageAssets {
    const char* letters[3];
    const char* goalTexture;
};

// The row number is the value holder's language, so the order of the rows must not change.
constexpr LanguageAssets LANGUAGE_ASSETS[] = {
    {{"Pf/Moji/Pf_Chara_A", "Pf/Moji/Pf_Chara_B", "Pf/Moji/Pf_Chara_C"}, "Texture/goal512_e"},
    {{"Pf/Moji/Pf_Chara_te", "Pf/Moji/Pf_Chara_ri", "Pf/Moji/Pf_Chara_su"}, "Texture/goal512_j"},
};

// Voice prefixes by voiceKind (row) and language (column); clip i is prefix + i.
constexpr std::array<std::array<std::array<const char*, 3>, 2>, 2> VOICE_PREFIXES{{
    {{{"snd/Voice_B/A_0", "snd/Voice_B/B_0", "snd/Voice_B/C_0"},
      {"snd/Voice_A/te_0", "snd/Voice_A/li_0", "snd/Voice_A/su_0"}}},
    {{{"snd/Voice_D/A_0", "snd/Voice_D/B_0", "snd/Voice_D/C_0"},
      {"snd/Voice_C/te_0", "snd/Voice_C/li_0", "snd/Voice_C/su_0"}}},
}};

// The game name is compared with the game of a prize table entry; color is the number handed to
// CS_ChangeColor.
struct Category {
    const char* game;
    const char* music;
    int color;
};

constexpr Category CATEGORIES[] = {
    {"wheelrush", "snd/BGM/BGM_wheelrush", 0},   {"coinslidejpy", "snd/BGM/BGM_coinslide", 1},
    {"pawgrabber", "snd/BGM/BGM_pawgrabber", 2}, {"floppark", "snd/BGM/BGM_floppark", 3},
    {"sugarscoop", "snd/BGM/BGM_sugarscoop", 4},
};

}  // namespace

// Switches everything that depends on the language. It runs once from OnCreate and can run again,
// so it releases or clears the old assets before loading new ones.
void CS_GameManager::SetEJ() {
    auto& res = GetEngine().GetResources();
    CS_ValueHolder* vh = gValueHolder.Get();
    // Without a value holder the language is -1, which selects no assets: the templates and the
    // goal texture then stay null.
    const int language = vh ? vh->language : -1;
    const LanguageAssets* assets =
        (language == 0 || language == 1) ? &LANGUAGE_ASSETS[language] : nullptr;

    Pf_Chara_0 = Pf_Chara_1 = Pf_Chara_2 = nullptr;
    if (assets) {
        Pf_Chara_0 = res.Load<mj::ObjectTemplate>(assets->letters[0]);
        Pf_Chara_1 = res.Load<mj::ObjectTemplate>(assets->letters[1]);
        Pf_Chara_2 = res.Load<mj::ObjectTemplate>(assets->letters[2]);
    }
    res.Unload(Texture_goal);
    Texture_goal = nullptr;
    if (assets) Texture_goal = res.Load<mj::Texture>(assets->goalTexture);
    // The goals are handed the new pointer even when it is null, because the texture they were
    // given before has just been unloaded.
    for (int k = 0; k < 3; ++k)
        if (CS_Goal* g = Goal(k)) g->SetTexture(Texture_goal);
    SetVoice();
    if (CS_Display* display = gDisplay.Get()) display->SetEJ();
}

// The old clips go before any check, so a missing value holder or a kind or language outside 0 and
// 1 leaves all three sets empty and not in the previous language.
void CS_GameManager::SetVoice() {
    auto& res = GetEngine().GetResources();
    for (auto* set : {&pVoice_0, &pVoice_1, &pVoice_2}) {
        for (auto& clip : *set) res.Unload(clip);
        *set = {};
    }
    CS_ValueHolder* vh = gValueHolder.Get();
    if (!vh) return;
    const int kind = vh->voiceKind, language = vh->language;
    if ((kind != 0 && kind != 1) || (language != 0 && language != 1)) return;
    const auto& prefixes = VOICE_PREFIXES[kind][language];
    // A missing voice is named like every other missing asset, so a whole
    // voice folder gone is never just silence.
    auto load = [&res](const std::string& path) {
        auto clip = res.Load<mj::AudioClip>(path);
        if (!clip) mj::Log(std::string("missing ") + mj::AudioClip::KIND + ": " + path);
        return clip;
    };
    // Voice kind 0 with language 0 and i = 3 loads snd/Voice_B/A_03 into pVoice_0[3]. The three
    // sets follow the letter kinds, as PlayVoiceOf expects.
    for (int i = 0; i < 6; ++i) {
        std::string n = std::to_string(i);
        pVoice_0[i] = load(prefixes[0] + n);
        pVoice_1[i] = load(prefixes[1] + n);
        pVoice_2[i] = load(prefixes[2] + n);
    }
}

// Called when a new game starts, with the index of the current prize. The title jingle is released
// first, ahead of every early return, so it goes even when the music is off or unchanged.
void CS_GameManager::ReloadBGMAndHorizont(int theHashIndex) {
    auto& res = GetEngine().GetResources();
    if (pJingle_title) {
        // Playback is stopped before the clip is unloaded. EnterTitleStart loads the jingle again
        // when it finds the pointer null.
        if (auto* sm = gSoundMachine.Get()) sm->StopJingle();
        res.Unload(pJingle_title);
        pJingle_title = nullptr;
    }
    CS_ValueHolder* vh = gValueHolder.Get();
    if (!vh || !vh->playBGM) return;
    // 9999 (no prize) and any other index outside the table is no category.
    std::string game;
    if (theHashIndex >= 0 && theHashIndex < int(vh->prizeTable.size()))
        game = vh->prizeTable[theHashIndex].game;
    const Category* category = nullptr;
    // The game names in the table are distinct, so at most one row matches and the loop needs no
    // early exit.
    for (auto& c : CATEGORIES)
        if (game == c.game) category = &c;
    std::string path = category ? category->music : "";
    // A new game in the same category keeps the loaded music and the horizon colour.
    if (path == pBGMPath) return;
    res.Unload(pBGM);
    pBGMPath = path;
    pBGM = path.empty() ? nullptr : res.Load<mj::AudioClip>(path);
    // Without a category the music is dropped, but the horizon keeps the colour it had.
    if (category)
        if (mj::Object* h = Holizont.Get())
            if (auto* cc = h->Get<CS_ChangeColor>()) cc->SetColor(category->color);
}
