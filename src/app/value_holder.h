#pragma once
// CS_ValueHolder: the app-wide record of settings, records, screen metrics,
// popup flags, the prize table and the fixed random sequences. One exists for
// the whole run (tag "ValueHolder"); every other component reads and writes
// its fields directly and asks it to persist a field with SetPrefs(key),
// the key being one of setting_keys.h.
//
// Creation (inside the load manager's instantiation) makes the other three
// app-wide objects, then loads every persisted value. The store is only read
// here; from then on the fields are the truth and the store is only written.
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/setting_keys.h"
#include "data/fixed_random.h"
#include "data/prize_table.h"
#include "data/score_keys.h"
#include "platform/core/engine.h"

// One more launch or play on a count; a count at the top of int stays there.
inline int CountOneMore(int count) {
    return count < std::numeric_limits<int>::max() ? count + 1 : count;
}

class CS_Platformer;
class CS_SoundMachine;
class CS_Menu;
namespace mj {
class PreferenceStore;
}

class CS_ValueHolder : public mj::Component {
  public:
    static constexpr float LOGICALWIDTH = 640.0f;
    static constexpr float LOGICALHEIGHT = 960.0f;

    std::shared_ptr<mj::ObjectTemplate> Pf_platformer;
    std::shared_ptr<mj::ObjectTemplate> Pf_soundMachine;
    std::shared_ptr<mj::ObjectTemplate> Pf_menu;
    std::shared_ptr<mj::Asset> Mask;  // picture over the bars outside the logical screen
    float timeScale = 0;
    bool debug = false;
    bool release = false;
    int jpTitle = 0;
    bool togglePause = false;
    std::string loadingSceneName;
    // Screen metrics, device pixels; GUI origin top-left.
    float Hi_w = 0, Hi_h = 0, offsetX = 0, offsetY = 0, aspect = 0, initialAspect = 0;
    int tateyoko = 0;
    float bottomLine = 0, rightLine = 0;
    bool open_menu_pause = false;
    bool open_popup_warn_moji = false;
    bool open_popup_wait_hs = false;
    int open_howTo = 0;
    int svVersion = 0;
    int runCount = 0;
    int language = 0;  // 1 Japanese, 0 English
    bool toggleSound = false;
    float soundVolume = 0;
    bool playBGM = false;
    int voiceKind = 0;
    bool displayHelp = false;
    int lastPlayDate = 0;
    int dayCount = 0;
    // highScore_<t>_<m>_<d> and playCount_<t>_<m>_<d>, in SCORE_COMBINATIONS order.
    std::array<int, 14> highScore{};
    std::array<int, 14> playCount{};
    std::array<std::vector<float>, FIXED_RANDOM_COUNT> fixedRandom;
    std::vector<PrizeRecord> prizeTable;
    mj::Ref<CS_Platformer> gPlatformer;
    mj::Ref<CS_SoundMachine> gSoundMachine;
    mj::Ref<CS_Menu> gMenu;

    // Field of a combination's high score or play count; none when the
    // combination does not exist (mode 1 has no difficulty 3).
    int* HighScoreField(int type, int mode, int difficulty);
    int* PlayCountField(int type, int mode, int difficulty);

    void OnCreate() override;
    void OnFrame() override;
    void OnGui() override;

    // Writes the current value of the field named by theKey; unknown keys do nothing.
    void SetPrefs(const std::string& theKey);
    void SaveEverything();

    // Screen metrics from the current screen size.
    void AnalyseScreenInformation();
    // Fits every MyCamera to the current metrics (after the screen changed size).
    void RefitCameras();

    // Local time packed as YYDDDHHMM, or DDDHHMMSS with theSec.
    int GetNowTime(bool theSec);
    void OffLineStart();
    void OffLineEnd() {}
    // Counts today as a play day when it is later than lastPlayDate; true when it counted.
    bool CountPlayDay();

    void RetrieveFixedRandom();
    // Draws the tables given anew, in that order, and saves them in one write.
    void MakeFixedRandom(const std::vector<int>& tables);

  private:
    // The screen size the metrics were last computed for: a window can change
    // size without changing shape, and must be fitted again all the same.
    int analysedW_ = 0, analysedH_ = 0;
    mj::PreferenceStore* Store() const;
    void LoadSettings();
    void LoadScores();
    void BuildPrizeTableFromStore();
    template <class T>
    T* MakeAppWide(const char* tag, const std::shared_ptr<mj::ObjectTemplate>& tmpl);
};
