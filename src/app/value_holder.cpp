/*
 * Sets up the app-wide state at launch and keeps it in step with the preference store and the
 * screen. OnCreate computes the layout, makes the other app-wide objects, then loads settings,
 * random sequences, scores and prize ownership into fields. Later changes go the other way: a
 * caller alters a field and SetPrefs writes it under its key. OnFrame watches the screen size and
 * recomputes the metrics when it differs, and OnGui uses those metrics to cover the bars outside
 * the logical screen.
 */
#include "app/value_holder.h"

#include <cmath>
#include <sstream>
#include <type_traits>

#include "app/gui_depth.h"
#include "app/my_camera.h"
#include "app/platformer.h"
#include "app/setting_keys.h"
#include "app/sound_machine.h"
#include "data/packed_time.h"
#include "platform/core/log.h"
#include "platform/gui/gui.h"
#include "platform/store/preference_store.h"
#include "platform/system/app_services.h"
#include "platform/system/clock.h"
#include "platform/system/random_source.h"
#include "screens/menu.h"

namespace key = setting_key;

namespace {

// Floats in log lines, written the short way a person would read them.
std::string FloatText(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Returns the stored value if the predicate accepts it, otherwise logs it and returns the default.
// The store is not corrected here: a stored voiceKind of 7 becomes 0 in the field, but stays 7 on
// disk until SetPrefs writes that key.
template <class T, class Known>
T Recovered(const char* key, T stored, T def, Known known) {
    if (known(stored)) return stored;
    std::string text;
    if constexpr (std::is_floating_point_v<T>) {
        text = FloatText(stored);
    } else {
        text = std::to_string(stored);
    }
    mj::Log(std::string("おかしな値: ") + key + " " + text);
    return def;
}

}  // namespace

mj::PreferenceStore* CS_ValueHolder::Store() const {
    return GetEngine().GetService<mj::PreferenceStore>();
}

// Points into the array itself, so a caller can change the score in place; it must check for null
// first and call SetPrefs afterwards to keep the change.
int* CS_ValueHolder::HighScoreField(int type, int mode, int difficulty) {
    auto i = ScoreCombinationIndex(type, mode, difficulty);
    return i ? &highScore[*i] : nullptr;
}

int* CS_ValueHolder::PlayCountField(int type, int mode, int difficulty) {
    auto i = ScoreCombinationIndex(type, mode, difficulty);
    return i ? &playCount[*i] : nullptr;
}

template <class T>
T* CS_ValueHolder::MakeAppWide(const char* tag, const std::shared_ptr<mj::ObjectTemplate>& tmpl) {
    // Looked up before it is made, so an app-wide object is never made twice.
    mj::Object* o = GetEngine().FindWithTag(tag);
    if (!o) o = GetEngine().Instantiate(tmpl);
    return o ? o->Get<T>() : nullptr;
}

void CS_ValueHolder::OnCreate() {
    mj::Engine& engine = GetEngine();
    auto* app = engine.GetService<mj::AppServices>();
    if (app) app->SetRunInBackground(false);
    GetObject().SetSurvivesSceneLoad();
    if (app) app->SetKeepAwake(true);

    open_popup_warn_moji = false;
    open_menu_pause = false;
    jpTitle = 0;
    debug = false;
    release = true;
    timeScale = 1.0f;
    open_howTo = 0;
    // The height to width ratio of the logical screen, 960 / 640. It must be set before the
    // analysis below, which compares the real screen with it; left at 0, any ordinary screen would
    // count as too tall.
    initialAspect = 1.5f;

    AnalyseScreenInformation();

    togglePause = false;
    loadingSceneName = "ScenePlay";

    // The settings are not loaded yet while these three are made, so code that runs during their
    // creation must not depend on them.
    gPlatformer = MakeAppWide<CS_Platformer>("Platformer", Pf_platformer);
    gSoundMachine = MakeAppWide<CS_SoundMachine>("SoundMachine", Pf_soundMachine);
    gMenu = MakeAppWide<CS_Menu>("Menu", Pf_menu);

    LoadSettings();
    RetrieveFixedRandom();
    LoadScores();
    BuildPrizeTableFromStore();
}

void CS_ValueHolder::LoadSettings() {
    mj::PreferenceStore* store = Store();
    auto getInt = [&](const char* key, int def) { return store ? store->GetInt(key, def) : def; };

    svVersion = getInt(key::SV_VERSION, 100);
    SetPrefs(key::SV_VERSION);

    // Counted and written back at once, so a run that ends early still counts.
    runCount = CountOneMore(getInt(key::RUN_COUNT, 0));
    mj::Log("runCount:" + std::to_string(runCount));
    SetPrefs(key::RUN_COUNT);

    // True for the first ten launches: a stored 9 becomes 10 and still shows help, a stored 10
    // becomes 11 and does not.
    displayHelp = runCount < 11;

    auto* app = GetEngine().GetService<mj::AppServices>();
    // This default is not written to the store here, so until a language is saved each launch
    // follows the system language again.
    int languageDefault = (app && app->SystemLanguageIsJapanese()) ? 1 : 0;
    // A stored value the game never writes (another language or voice set, a
    // volume that is no number) reads as the default, with the line any odd
    // stored value gets: no letter, voice or volume is left undefined.
    auto oneOf = [](int v) { return v == 0 || v == 1; };
    language =
        Recovered(key::LANGUAGE, getInt(key::LANGUAGE, languageDefault), languageDefault, oneOf);
    // Any stored number other than 1 reads as off; a missing one reads as on.
    toggleSound = getInt(key::TOGGLE_SOUND, 1) == 1;
    soundVolume =
        Recovered(key::SOUND_VOLUME, store ? store->GetFloat(key::SOUND_VOLUME, 0.4f) : 0.4f, 0.4f,
                  [](float v) { return std::isfinite(v) && v >= 0.0f && v <= 1.0f; });
    playBGM = getInt(key::PLAY_BGM, 1) == 1;
    voiceKind = Recovered(key::VOICE_KIND, getInt(key::VOICE_KIND, 0), 0, oneOf);
    lastPlayDate = getInt(key::LAST_PLAY_DATE, 0);
    dayCount = getInt(key::DAY_COUNT, 0);
}

// The index ties a key to its array slot, and SetPrefs relies on the same pairing when it writes.
// SCORE_COMBINATIONS must not outgrow the 14 slots of highScore and playCount.
void CS_ValueHolder::LoadScores() {
    mj::PreferenceStore* store = Store();
    for (size_t i = 0; i < SCORE_COMBINATIONS.size(); ++i)
        highScore[i] = store ? store->GetInt(HighScoreKey(SCORE_COMBINATIONS[i]), 0) : 0;
    for (size_t i = 0; i < SCORE_COMBINATIONS.size(); ++i)
        playCount[i] = store ? store->GetInt(PlayCountKey(SCORE_COMBINATIONS[i]), 0) : 0;
}

// Thresholds and paths are rebuilt from the constant table at each launch and just the ownership
// comes from the store, so a changed threshold takes effect without touching saved data.
void CS_ValueHolder::BuildPrizeTableFromStore() {
    prizeTable = BuildPrizeTable();
    mj::PreferenceStore* store = Store();
    ApplyPrizeOwnership(prizeTable, store ? store->GetString(key::PRIZE_OWN, "") : std::string());
}

// Loads what can be read and gathers the numbers of the rest. If table 3 was never stored and
// table 5 is damaged, missing is {3, 5} and the other five keep their saved values.
void CS_ValueHolder::RetrieveFixedRandom() {
    mj::PreferenceStore* store = Store();
    std::vector<int> missing;
    for (int n = 0; n < FIXED_RANDOM_COUNT; ++n) {
        const std::string name = key::FIXED_RANDOM_PREFIX + std::to_string(n);
        std::string text = store ? store->GetString(name, "") : std::string();
        if (text.empty()) {
            missing.push_back(n);
            continue;
        }
        if (auto values = DecodeFixedRandom(text)) {
            fixedRandom[n] = std::move(*values);
            continue;
        }
        mj::Log("おかしな値");
        // The letter order needs every sequence; a damaged one is drawn anew
        // rather than leaving the game to read from an empty list.
        missing.push_back(n);
    }
    MakeFixedRandom(missing);
}

void CS_ValueHolder::MakeFixedRandom(const std::vector<int>& tables) {
    auto* random = GetEngine().GetService<mj::RandomSource>();
    // Drawn in the order asked and saved together: a first start draws all
    // of them, and one transaction syncs the disk once instead of per table.
    std::vector<std::pair<std::string, std::string>> texts;
    for (int theTableNum : tables) {
        std::vector<int> ks(FIXED_RANDOM_LENGTH);
        std::vector<float> values(FIXED_RANDOM_LENGTH);
        for (int i = 0; i < FIXED_RANDOM_LENGTH; ++i) {
            float r = random ? random->Value() : 0.0f;
            ks[i] = FixedRandomStep(r);
            // Divided exactly as DecodeFixedRandom does it, so the sequence used now equals the
            // one read back at the next launch: 815 gives 0.815 both times.
            values[i] = float(ks[i]) / 1000.0f;
        }
        // Checked after the draws, so a number out of range still uses up its hundred values but
        // touches neither the array nor the store.
        if (theTableNum < 0 || theTableNum >= FIXED_RANDOM_COUNT) continue;
        fixedRandom[theTableNum] = values;
        texts.emplace_back(key::FIXED_RANDOM_PREFIX + std::to_string(theTableNum),
                           EncodeFixedRandom(ks));
    }
    if (auto* store = Store()) store->SetStrings(texts);
}

// Finds the field by comparing the key with the int table, then the score keys, then the names
// handled one by one. A match among the first two returns at once, so the final branch is reached
// just by names that fit nothing. PRIZE_OWN is one of those: callers pass PRIZE_TABLE.
void CS_ValueHolder::SetPrefs(const std::string& theKey) {
    mj::PreferenceStore* store = Store();
    if (!store) return;
    // One table of every persisted int field; the others are handled by name.
    const std::pair<const char*, int*> ints[] = {
        {key::SV_VERSION, &svVersion},        {key::RUN_COUNT, &runCount},
        {key::LANGUAGE, &language},           {key::VOICE_KIND, &voiceKind},
        {key::LAST_PLAY_DATE, &lastPlayDate}, {key::DAY_COUNT, &dayCount},
    };
    for (auto& [key, field] : ints) {
        if (theKey == key) {
            store->SetInt(theKey, *field);
            return;
        }
    }
    for (size_t i = 0; i < SCORE_COMBINATIONS.size(); ++i) {
        if (theKey == HighScoreKey(SCORE_COMBINATIONS[i])) {
            store->SetInt(theKey, highScore[i]);
            return;
        }
        if (theKey == PlayCountKey(SCORE_COMBINATIONS[i])) {
            store->SetInt(theKey, playCount[i]);
            return;
        }
    }
    if (theKey == key::TOGGLE_SOUND) {
        store->SetInt(theKey, toggleSound ? 1 : 0);
    } else if (theKey == key::PLAY_BGM) {
        store->SetInt(theKey, playBGM ? 1 : 0);
    } else if (theKey == key::SOUND_VOLUME) {
        store->SetFloat(theKey, soundVolume);
    } else if (theKey == key::PRIZE_TABLE) {
        store->SetString(key::PRIZE_OWN, PrizeOwnershipString(prizeTable));
    } else {
        mj::Log("SetPrefs: no setting named \"" + theKey + "\"; nothing stored");
    }
}

// Writes the sound volume alone; a change to another field needs its own SetPrefs call.
void CS_ValueHolder::SaveEverything() {
    SetPrefs(key::SOUND_VOLUME);
}

void CS_ValueHolder::AnalyseScreenInformation() {
    analysedW_ = GetEngine().ScreenWidth();
    analysedH_ = GetEngine().ScreenHeight();
    const float W = float(analysedW_);
    const float H = float(analysedH_);
    aspect = H / W;
    const char* caseName;
    // Taller than the logical screen: the width decides the scale and the spare height is split
    // above and below. On 1080 x 2160 the aspect is 2, the scale 1080 / 640 = 1.6875, the used
    // height 1620 and offsetY 270, which puts bottomLine at 1890.
    if (initialAspect < aspect) {
        tateyoko = 1;
        caseName = "TATENAGA";
        offsetX = 0;
        offsetY = (H - initialAspect * W) * 0.5f;
        Hi_w = Hi_h = W / 640.0f;
    } else if (initialAspect > aspect) {
        tateyoko = 2;
        caseName = "YOKONAGA";
        offsetY = 0;
        offsetX = (W - H / initialAspect) * 0.5f;
        Hi_w = Hi_h = H / 960.0f;
    } else {
        tateyoko = 0;
        caseName = "DONPISHA";
        offsetX = offsetY = 0;
        Hi_w = W / 640.0f;
        Hi_h = H / 960.0f;
    }
    if (debug) {
        mj::Log(caseName + FloatText(aspect));
        mj::Log("offsetX:" + FloatText(offsetX) + " offsetY:" + FloatText(offsetY));
    }
    // Rounding in the scale can carry the sum slightly past H; the limit keeps the height of the
    // bottom bar in OnGui from going negative.
    bottomLine = std::min(H, offsetY + 960.0f * Hi_h);
    rightLine = W - offsetX;
}

void CS_ValueHolder::OnFrame() {
    const int W = GetEngine().ScreenWidth(), H = GetEngine().ScreenHeight();
    const float current = float(H) / float(W);
    // Exact comparison of floats works here because aspect came from the same division of the same
    // whole numbers; an unchanged screen gives an identical result.
    const bool shapeChanged = current != aspect;
    // Size is tested as well as shape: going from 1280 x 1920 to 640 x 960 keeps the aspect at 1.5
    // but halves the scale from 2 to 1.
    if (!shapeChanged && W == analysedW_ && H == analysedH_) return;
    if (shapeChanged) {
        aspect = current;
        mj::Log("ASPECT HAS BEEN CHANGED");
    }
    // A resized window is laid out as a fresh start at its new size would be,
    // the 3D field included.
    AnalyseScreenInformation();
    RefitCameras();
}

void CS_ValueHolder::RefitCameras() {
    GetEngine().ForEachObject([](mj::Object& o) {
        if (auto* camera = o.Get<MyCamera>()) camera->SetAspectAndRect();
    });
}

int CS_ValueHolder::GetNowTime(bool theSec) {
    auto* clock = GetEngine().GetService<mj::Clock>();
    mj::LocalTime now = clock ? clock->Now() : mj::LocalTime{};
    int result = theSec ? PackTimeStampWithSeconds(now) : PackTimeStamp(now);
    if (result < 0) mj::Log("GetNowTime関数より:DATE IS MINUS");
    return result;
}

void CS_ValueHolder::OffLineStart() {
    int stamp = GetNowTime(false);
    mj::PreferenceStore* store = Store();
    if (!store) return;
    // Keeps the latest stamp seen, so setting the device clock back does not move the stored time
    // back. This value has no field and is read straight from the store.
    if (store->GetInt(key::OFFLINE_START_TIME, 0) < stamp) {
        store->SetInt(key::OFFLINE_START_TIME, stamp);
        mj::Log("SAVED TIME:" + std::to_string(stamp));
    }
}

bool CS_ValueHolder::CountPlayDay() {
    auto* clock = GetEngine().GetService<mj::Clock>();
    if (!clock) return false;
    int today = PackDayStamp(clock->Now());
    // Day stamps are compared, not times, so a second call on the same day returns false, as does
    // a clock set back. With lastPlayDate 24031, a stamp of 24032 counts and becomes the new
    // limit.
    if (lastPlayDate >= today) return false;
    lastPlayDate = today;
    dayCount += 1;
    SetPrefs(key::LAST_PLAY_DATE);
    SetPrefs(key::DAY_COUNT);
    return true;
}

void CS_ValueHolder::OnGui() {
    mj::Gui* gui = GetEngine().GetService<mj::Gui>();
    if (!gui) return;
    // In front of everything: whatever a screen draws outside the logical
    // screen is hidden under the bars.
    gui->SetDepth(gui_depth::MASK);
    const float W = float(GetEngine().ScreenWidth());
    const float H = float(GetEngine().ScreenHeight());
    // Only the top bar is drawn here; the bottom one comes from the last call, which runs for all
    // three layouts and has little or no height when the screen is not too tall.
    if (tateyoko == 1) gui->DrawPicture(Mask, {0, 0, W, offsetY});
    if (tateyoko == 2) {
        gui->DrawPicture(Mask, {0, 0, offsetX, H});
        // Starts where the logical screen ends: with offsetX 200 and a scale of 1.25 that is 200 +
        // 800 = 1000, leaving 200 pixels up to the edge of a 1200 wide screen.
        gui->DrawPicture(Mask, {offsetX + 640.0f * Hi_w, 0, offsetX, H});
    }
    gui->DrawPicture(Mask, {0, bottomLine, W, H - bottomLine});
}
