#pragma once
// CS_Display: draws every screen of the play scene with the immediate-mode GUI
// and turns button presses into calls on the game manager, the sound machine,
// the prize manager, the platform object and the menu overlay. It owns no game state: each GUI
// pass reads the game manager's pGameState and the value holder's metrics
// and overlay flags afresh.
//
// Made by the game manager on its creation from the template "Pf/Pf_Display"
// (object tagged "Display"); the game manager then calls SetEJ, and again
// after every language switch, so one language's pictures are held at a time.
// Template pictures come with the template and are never loaded by code;
// the one picture loaded at run time besides the language pictures is the
// description of the prize on show (PrepareColText, called by the prize
// manager). Lookups that fail leave the reference unset and write one log line.
#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/gui/rect.h"
#include "play/game_state.h"
#include "screens/digit_row.h"

namespace mj {
class AudioClip;
class Gui;
class Picture;
class Skin;
}  // namespace mj
class CS_ValueHolder;
class CS_Platformer;
class CS_GameManager;
class CS_SoundMachine;
class CS_PrizeManager;

class CS_Display : public mj::Component {
  public:
    using PictureRef = std::shared_ptr<mj::Picture>;
    using Clip = std::shared_ptr<mj::AudioClip>;
    // A picture field and the name it is known by (its resource name).
    using PictureField = std::pair<const char*, PictureRef CS_Display::*>;

    // Set on the template.
    std::shared_ptr<mj::Skin> GUISkin_menu;  // its style "btn_0" serves every button
    std::shared_ptr<mj::ObjectTemplate> Pf_FloatingMessage;
    Clip SE_start;   // the title menu's start button
    Clip SE_select;  // every other button
    PictureRef dspScore;
    PictureRef countdown1, countdown2, countdown3;
    PictureRef collection_board, collection_board_mask;
    PictureRef col_num_1, col_num_2, col_num_3, col_num_4, col_num_5, col_num_6, col_num_7,
        col_num_8, col_num_q;
    PictureRef col_num_sel_1, col_num_sel_2, col_num_sel_3, col_num_sel_4, col_num_sel_5,
        col_num_sel_6, col_num_sel_7, col_num_sel_8, col_num_sel_q;
    PictureRef num_32x32_g_0, num_32x32_g_1, num_32x32_g_2, num_32x32_g_3, num_32x32_g_4,
        num_32x32_g_5, num_32x32_g_6, num_32x32_g_7, num_32x32_g_8, num_32x32_g_9, num_32x32_g_dot;
    PictureRef num_32x32_y_0, num_32x32_y_1, num_32x32_y_2, num_32x32_y_3, num_32x32_y_4,
        num_32x32_y_5, num_32x32_y_6, num_32x32_y_7, num_32x32_y_8, num_32x32_y_9, num_32x32_y_dot;
    PictureRef num_32x32_or_0, num_32x32_or_1, num_32x32_or_2, num_32x32_or_3, num_32x32_or_4,
        num_32x32_or_5, num_32x32_or_6, num_32x32_or_7, num_32x32_or_8, num_32x32_or_9,
        num_32x32_or_dot;
    PictureRef num_32x32_r_0, num_32x32_r_1, num_32x32_r_2, num_32x32_r_3, num_32x32_r_4,
        num_32x32_r_5, num_32x32_r_6, num_32x32_r_7, num_32x32_r_8, num_32x32_r_9, num_32x32_r_dot;
    // Language pictures, set by SetEJ.
    PictureRef title_logo, backToTitle, title_root, select_mode, select_difficulty, select_timer,
        select_type;
    PictureRef cutIn_miss, cutIn_tooLate, cutIn_timeUp;
    PictureRef result_data, result_navi, result_collection, result_highscore;
    PictureRef collection_title, col_gameTitle_0, col_gameTitle_1, col_gameTitle_2, col_gameTitle_3,
        col_gameTitle_4;
    PictureRef col_text;  // description of the prize on show
    // Built on creation from the template's pictures.
    std::array<PictureRef, 9> col_num;      // 1-8, then the mystery face
    std::array<PictureRef, 9> col_num_sel;  // the same, selected
    DigitSet pNumArray_32x32_g, pNumArray_32x32_y, pNumArray_32x32_or, pNumArray_32x32_r;
    mj::Ref<CS_ValueHolder> gValueHolder;
    mj::Ref<CS_Platformer> gPlatformer;
    mj::Ref<CS_GameManager> gGameManager;
    mj::Ref<CS_SoundMachine> gSoundMachine;
    mj::Ref<CS_PrizeManager> gPrizeManager;

    // Settings: the maker's web pages, Japanese (_j) and English (_e). The
    // app-list page follows the platform object's platform name; any name
    // other than "android", "ios" and "amazon" gets the general page.
    std::string appListUrl_android_j, appListUrl_android_e;
    std::string appListUrl_ios_j, appListUrl_ios_e;
    std::string appListUrl_amazon_j, appListUrl_amazon_e;
    std::string appListUrl_j, appListUrl_e;
    std::string homeUrl_j, homeUrl_e;
    // Store pages of each category's title, in the order of col_gameTitle_0..4
    // ("wheelrush", "coinslidejpy", "floppark", "pawgrabber", "sugarscoop");
    // an empty address is no page.
    struct TitlePages {
        std::string ios_e, ios_j, amazon;
    };
    std::array<TitlePages, 5> titlePages;

    // Every picture the template sets, named as its field.
    static const std::vector<PictureField>& TemplatePictures();
    // The twenty language pictures; each but the title logo loads from
    // "GUI/e/" or "GUI/j/" followed by its name.
    static const std::vector<PictureField>& LanguagePictures();

    void OnCreate() override;
    void OnGui() override;
    void OnDestroy() override;

    // Unloads the language pictures and loads those of the value holder's language.
    void SetEJ();
    // A floating score rising from theWorldPosition: theBaseScore points, the
    // sign x and theMagnification, in the colour of theLevel (1 to 5).
    void FloatingScore(int theBaseScore, int theMagnification, glm::vec3 theWorldPosition,
                       int theLevel);
    // Replaces col_text with the description of prize theIndex in the current language.
    void PrepareColText(int theIndex);

  private:
    struct Metrics {
        float hiW = 1, hiH = 1, offsetX = 0, offsetY = 0;
    };

    // A top-level logical rectangle in GUI pixels, and one inside a group.
    mj::Rect Logical(float x, float y, float w, float h) const;
    mj::Rect Scaled(float x, float y, float w, float h) const;
    bool Button(mj::Rect theRect);
    void PlaySE(const Clip& theClip);
    // Plays SE_select, then enters theState.
    void SelectAndGo(GameState theState);
    // After SaveEverything, hands the address to the system's web browser.
    void OpenPage(const std::string& theUrl);
    const std::string& AppListUrl() const;

    // The screens of the states; theState is the state the pass began in.
    void DrawScoreBox();
    void DrawTitleLogo();
    void DrawSelectBackButton();
    void DrawTitleRoot(GameState theState);
    void DrawSelectType(GameState theState);
    void DrawSelectMode(GameState theState);
    void DrawSelectDifficulty(GameState theState);
    void DrawCountDown(GameState theState);
    void DrawPlay(GameState theState);
    void DrawCutIn(GameState theState);
    void DrawResult(GameState theState);
    void DrawCollection(GameState theState);
    // Seconds per delivery, with two decimals, in set r at (336, 160).
    void DrawSecondsPerLetter(const CS_GameManager& theGameManager);
    void DrawCategoryTitle(int thePrizeIndex);
    void DrawNumberButtons(CS_PrizeManager& thePrizeManager);

    mj::Gui* gui_ = nullptr;  // the GUI of the pass in progress
    Metrics metrics_;
};
