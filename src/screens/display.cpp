/*
 * Draws the screens with immediate-mode calls, so each GUI pass both paints a picture and tests
 * the invisible buttons laid over it. OnCreate gathers the digit and number pictures into arrays
 * and looks up the partner objects; SetEJ must run before the language pictures have anything to
 * show. OnGui then refreshes the scale, draws the score box and passes control to one screen
 * method chosen by the game manager's state. Presses go back through the game manager, which holds
 * the state the next pass reads. The screen methods share gui_ and metrics_, so they work only
 * inside a pass.
 */
#include "screens/display.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "app/gui_depth.h"
#include "app/platformer.h"
#include "app/sound_machine.h"
#include "app/value_holder.h"
#include "platform/core/log.h"
#include "platform/gui/gui.h"
#include "platform/gui/skin.h"
#include "platform/render/texture.h"
#include "platform/system/app_services.h"
#include "play/game_manager.h"
#include "prizes/prize_manager.h"
#include "screens/floating_message.h"
#include "screens/menu.h"

// Makes the resource name and the member pointer from one token, so the two cannot drift apart
// when a field is renamed.
#define DISPLAY_FIELD(name)      \
    CS_Display::PictureField {   \
#name, &CS_Display::name \
    }
// Lists one colour's eleven pictures, digits 0 to 9 and then the dot. The pasting happens before
// DISPLAY_FIELD turns its argument into a string, so set g yields the name "num_32x32_g_0" and not
// the raw pieces.
#define DIGIT_FIELDS(set)                                                       \
    DISPLAY_FIELD(num_32x32_##set##_0), DISPLAY_FIELD(num_32x32_##set##_1),     \
        DISPLAY_FIELD(num_32x32_##set##_2), DISPLAY_FIELD(num_32x32_##set##_3), \
        DISPLAY_FIELD(num_32x32_##set##_4), DISPLAY_FIELD(num_32x32_##set##_5), \
        DISPLAY_FIELD(num_32x32_##set##_6), DISPLAY_FIELD(num_32x32_##set##_7), \
        DISPLAY_FIELD(num_32x32_##set##_8), DISPLAY_FIELD(num_32x32_##set##_9), \
        DISPLAY_FIELD(num_32x32_##set##_dot)

// The table holds member pointers, not pictures, so a single static copy serves every instance and
// a caller reads the current picture through this->*field. A template picture missing from this
// list cannot be found by the name lookup in OnCreate.
const std::vector<CS_Display::PictureField>& CS_Display::TemplatePictures() {
    static const std::vector<PictureField> fields = {
        DISPLAY_FIELD(dspScore),
        DISPLAY_FIELD(countdown1),
        DISPLAY_FIELD(countdown2),
        DISPLAY_FIELD(countdown3),
        DISPLAY_FIELD(collection_board),
        DISPLAY_FIELD(collection_board_mask),
        DISPLAY_FIELD(col_num_1),
        DISPLAY_FIELD(col_num_2),
        DISPLAY_FIELD(col_num_3),
        DISPLAY_FIELD(col_num_4),
        DISPLAY_FIELD(col_num_5),
        DISPLAY_FIELD(col_num_6),
        DISPLAY_FIELD(col_num_7),
        DISPLAY_FIELD(col_num_8),
        DISPLAY_FIELD(col_num_q),
        DISPLAY_FIELD(col_num_sel_1),
        DISPLAY_FIELD(col_num_sel_2),
        DISPLAY_FIELD(col_num_sel_3),
        DISPLAY_FIELD(col_num_sel_4),
        DISPLAY_FIELD(col_num_sel_5),
        DISPLAY_FIELD(col_num_sel_6),
        DISPLAY_FIELD(col_num_sel_7),
        DISPLAY_FIELD(col_num_sel_8),
        DISPLAY_FIELD(col_num_sel_q),
        DIGIT_FIELDS(g),
        DIGIT_FIELDS(y),
        DIGIT_FIELDS(or),
        DIGIT_FIELDS(r),
    };
    return fields;
}

// SetEJ walks this list twice, to unload and to load, so a language picture left out here would be
// neither swapped nor filled. Each field name doubles as the file name within the language folder.
const std::vector<CS_Display::PictureField>& CS_Display::LanguagePictures() {
    static const std::vector<PictureField> fields = {
        DISPLAY_FIELD(title_logo),        DISPLAY_FIELD(backToTitle),
        DISPLAY_FIELD(title_root),        DISPLAY_FIELD(select_mode),
        DISPLAY_FIELD(select_difficulty), DISPLAY_FIELD(select_timer),
        DISPLAY_FIELD(select_type),       DISPLAY_FIELD(cutIn_miss),
        DISPLAY_FIELD(cutIn_tooLate),     DISPLAY_FIELD(cutIn_timeUp),
        DISPLAY_FIELD(result_data),       DISPLAY_FIELD(result_navi),
        DISPLAY_FIELD(result_collection), DISPLAY_FIELD(result_highscore),
        DISPLAY_FIELD(collection_title),  DISPLAY_FIELD(col_gameTitle_0),
        DISPLAY_FIELD(col_gameTitle_1),   DISPLAY_FIELD(col_gameTitle_2),
        DISPLAY_FIELD(col_gameTitle_3),   DISPLAY_FIELD(col_gameTitle_4),
    };
    return fields;
}

#undef DIGIT_FIELDS
#undef DISPLAY_FIELD

namespace {

// Yields null both when no object carries the tag and when the object lacks the component, so
// callers need one check for the two cases.
template <class T>
T* FindTagged(mj::Engine& theEngine, const char* theTag) {
    mj::Object* o = theEngine.FindWithTag(theTag);
    return o ? o->Get<T>() : nullptr;
}

// Same contract as FindTagged, but for objects that are known by name instead of by tag.
template <class T>
T* FindNamed(mj::Engine& theEngine, const char* theName) {
    mj::Object* o = theEngine.FindByName(theName);
    return o ? o->Get<T>() : nullptr;
}

}  // namespace

// Copies the template's picture references into arrays, then resolves the partners. A partner that
// is missing is logged and left unset, which is why later code tests these references before use.
void CS_Display::OnCreate() {
    // Linear search by field name; an unknown name gives null instead of failing. It runs only
    // during creation, so the cost of the search does not recur in each pass.
    auto picture = [this](const std::string& name) -> PictureRef {
        for (auto& [fieldName, field] : TemplatePictures())
            if (name == fieldName) return this->*field;
        return nullptr;
    };
    // Index i holds the picture for number i + 1, and index 8 holds the "q" picture: i = 0 fetches
    // "col_num_1", i = 8 fetches "col_num_q". DrawNumberButtons relies on this order.
    for (int i = 0; i < 9; ++i) {
        const std::string n = i < 8 ? std::to_string(i + 1) : "q";
        col_num[i] = picture("col_num_" + n);
        col_num_sel[i] = picture("col_num_sel_" + n);
    }
    // Each set is paired with the colour part of its resource names; a wrong pairing would compile
    // and simply show the wrong colour.
    for (auto [set, colour] : {std::pair{&pNumArray_32x32_g, "g"},
                               {&pNumArray_32x32_y, "y"},
                               {&pNumArray_32x32_or, "or"},
                               {&pNumArray_32x32_r, "r"}}) {
        // Index equals digit value, with the dot at 10. So d = 7 in set r looks up "num_32x32_r_7"
        // and d = 10 looks up "num_32x32_r_dot", the index DrawSecondsPerLetter uses for its dot.
        for (int d = 0; d < 11; ++d)
            (*set)[d] = picture(std::string("num_32x32_") + colour + "_" +
                                (d < 10 ? std::to_string(d) : "dot"));
    }

    mj::Engine& engine = GetEngine();
    gValueHolder = FindTagged<CS_ValueHolder>(engine, "ValueHolder");
    if (!gValueHolder) mj::Log("ディスプレイがバリューホルダを見つけられん!");
    gPlatformer = FindTagged<CS_Platformer>(engine, "Platformer");
    if (!gPlatformer) mj::Log("ディスプレイ:プラットフォーマーが見つからないよ！");
    gGameManager = FindNamed<CS_GameManager>(engine, "gGameManager");
    if (!gGameManager) mj::Log("ディスプレイがゲームマネージャを見つけられん!");
    gSoundMachine = FindTagged<CS_SoundMachine>(engine, "SoundMachine");
    if (!gSoundMachine) mj::Log("ディスプレイがサウンドマシーンを見つけられん!");
    gPrizeManager = FindNamed<CS_PrizeManager>(engine, "Pf_PrizeManager");
    if (!gPrizeManager) mj::Log("ディスプレイがプライズマネージャを見つけられん!");
}

// Runs in two full passes, first releasing the old pictures and then loading the new ones, so two
// languages are not held together. Without a value holder it falls back to language 0, the
// "GUI/e/" folder.
void CS_Display::SetEJ() {
    auto& res = GetEngine().GetResources();
    for (auto& [name, field] : LanguagePictures()) {
        // Unload needs the reference, so it comes before the field is cleared. On the first call
        // the fields are still empty and pass through the same path.
        res.Unload(this->*field);
        this->*field = nullptr;
    }
    CS_ValueHolder* vh = gValueHolder.Get();
    const int language = vh ? vh->language : 0;
    const std::string folder = language != 0 ? "GUI/j/" : "GUI/e/";
    for (auto& [name, field] : LanguagePictures()) {
        std::string path = folder + name;
        // Only the title logo has variants, and only outside language 0. With jpTitle 1 the path
        // is "GUI/j/title_logo_1", with jpTitle 0 it is "GUI/j/title_logo_0", and in language 0 it
        // stays "GUI/e/title_logo".
        if (field == &CS_Display::title_logo && language != 0)
            path += (vh && vh->jpTitle != 0) ? "_1" : "_0";
        this->*field = res.Load<mj::Picture>(path);
        if (!(this->*field)) mj::Log("missing picture: " + path);
    }
}

// Splits the pictures into two groups: those handed back to the resource store and those whose
// reference is merely dropped. Shared references not named here are released when the component's
// members are destroyed.
void CS_Display::OnDestroy() {
    auto& res = GetEngine().GetResources();
    for (PictureRef* p : {&backToTitle, &select_difficulty, &select_mode, &select_timer,
                          &select_type, &title_logo, &title_root}) {
        res.Unload(*p);
        p->reset();
    }
    for (PictureRef* p : {&countdown1, &countdown2, &countdown3, &cutIn_miss, &cutIn_timeUp,
                          &collection_board_mask})
        p->reset();
}

// Scales by the current metrics and then adds the screen offset. With hiW 2 and offsetX 10, x =
// 120 and w = 216 become 250 and 432; the offset moves the rectangle but does not change its size.
mj::Rect CS_Display::Logical(float x, float y, float w, float h) const {
    const Metrics& m = metrics_;
    return {m.offsetX + x * m.hiW, m.offsetY + y * m.hiH, w * m.hiW, h * m.hiH};
}

// Leaves the offset out because the enclosing group, placed with Logical, has already applied it.
// Using Logical inside a group would shift the content twice.
mj::Rect CS_Display::Scaled(float x, float y, float w, float h) const {
    return {x * metrics_.hiW, y * metrics_.hiH, w * metrics_.hiW, h * metrics_.hiH};
}

// Gives only a hit area: the visible button is part of the picture drawn beneath it, so the
// rectangles must match the layout of that picture.
bool CS_Display::Button(mj::Rect theRect) {
    return gui_->Button(theRect, mj::Gui::INVISIBLE_STYLE);
}

void CS_Display::PlaySE(const Clip& theClip) {
    if (auto* sm = gSoundMachine.Get()) sm->PlaySE(theClip);
}

// Changes the game manager's state at once, in the middle of the pass. Callers therefore store any
// choice, such as mode or difficulty, before calling this.
void CS_Display::SelectAndGo(GameState theState) {
    PlaySE(SE_select);
    if (auto* gm = gGameManager.Get()) gm->SetGameState(theState);
}

// Saves before handing over the address, because opening a browser can put the game in the
// background. A missing value holder skips the save but not the page.
void CS_Display::OpenPage(const std::string& theUrl) {
    if (auto* vh = gValueHolder.Get()) vh->SaveEverything();
    if (auto* app = GetEngine().GetService<mj::AppServices>()) app->OpenUrl(theUrl);
}

// Returns a reference to one of the members, so no string is copied and the result lives as long
// as this component. A missing value holder counts as English.
const std::string& CS_Display::AppListUrl() const {
    const CS_ValueHolder* vh = gValueHolder.Get();
    const bool japanese = vh && vh->language != 0;
    // With no platform object none of the names below matches, and the general page is returned.
    const std::string platform = gPlatformer ? gPlatformer->platform : "";
    if (platform == "android") return japanese ? appListUrl_android_j : appListUrl_android_e;
    if (platform == "ios") return japanese ? appListUrl_ios_j : appListUrl_ios_e;
    if (platform == "amazon") return japanese ? appListUrl_amazon_j : appListUrl_amazon_e;
    return japanese ? appListUrl_j : appListUrl_e;
}

// Each pass works in a fixed order: GUI and metrics first, since every drawing method uses them,
// then the score box, then the screen of the state. If the value holder is missing, the metrics
// keep their last values, at first scale 1 and no offset.
void CS_Display::OnGui() {
    gui_ = GetEngine().GetService<mj::Gui>();
    if (!gui_) return;
    gui_->SetSkin(GUISkin_menu.get());
    gui_->SetDepth(gui_depth::DISPLAY);
    CS_ValueHolder* vh = gValueHolder.Get();
    // Read anew every pass, so a change of screen size shows at once.
    if (vh) metrics_ = {vh->Hi_w, vh->Hi_h, vh->offsetX, vh->offsetY};

    // Comes before the overlay test, so the score stays visible while the pause menu, a warning
    // popup or the how-to pages are open.
    DrawScoreBox();
    // Leaving here also keeps the buttons of the screen underneath from being tested, so a press
    // on an overlay cannot trigger them. Past the next check the screen methods may use the game
    // manager without testing it.
    if (vh && (vh->open_menu_pause || vh->open_popup_warn_moji || vh->open_howTo > 0)) return;
    CS_GameManager* gm = gGameManager.Get();
    if (!gm) return;

    // A press may change the state mid-pass; the whole pass draws the state it began in.
    const std::optional<GameState> state = FindGameState(gm->pGameState);
    if (!state) return;
    using enum GameState;
    // The four selection states share the logo and a back button; the title root shows the logo
    // alone, having nowhere to go back to.
    const bool selecting = *state == SelectType || *state == SelectMode ||
                           *state == SelectDifficulty || *state == SelectTimer;
    if (selecting || *state == TitleRoot) DrawTitleLogo();
    if (selecting) DrawSelectBackButton();

    using Screen = void (CS_Display::*)(GameState);
    // Maps states to screens, and several states may share one method, which then tells them apart
    // by its argument. A state without an entry, such as GameStart, adds no screen to the score
    // box.
    static const std::pair<GameState, Screen> SCREENS[] = {
        {TitleRoot, &CS_Display::DrawTitleRoot},
        {SelectType, &CS_Display::DrawSelectType},
        {SelectMode, &CS_Display::DrawSelectMode},
        {SelectDifficulty, &CS_Display::DrawSelectDifficulty},
        {SelectTimer, &CS_Display::DrawSelectDifficulty},
        {CountDown, &CS_Display::DrawCountDown},
        {Play, &CS_Display::DrawPlay},
        {Miss, &CS_Display::DrawCutIn},
        {TooLate, &CS_Display::DrawCutIn},
        {TimeUp, &CS_Display::DrawCutIn},
        {Result, &CS_Display::DrawResult},
        {Collection, &CS_Display::DrawCollection},
    };
    for (auto& [screenState, draw] : SCREENS) {
        if (*state == screenState) {
            (this->*draw)(*state);
            // A state has at most one screen, so the search ends at the first match.
            break;
        }
    }
}

// Works without a game manager by showing two zeros. For a high score of 1200 and a score of 85
// both rows get four cells, making the group 128 logical units wide.
void CS_Display::DrawScoreBox() {
    gui_->DrawPicture(dspScore, Logical(120, 8, 216, 96));
    const CS_GameManager* gm = gGameManager.Get();
    const int high = gm ? gm->pTempHighScore : 0;
    const int score = gm ? gm->pScore : 0;
    // Both rows share the width of the longer number, so their right edges meet
    // and the box grows to the right.
    const int cells = DigitCount(std::max(high, score));
    gui_->BeginGroup(Logical(336, 16, 32.0f * cells, 80));
    DrawDigitRow(*gui_, pNumArray_32x32_g, high, cells, 0, metrics_.hiW, metrics_.hiH);
    DrawDigitRow(*gui_, pNumArray_32x32_y, score, cells, 48, metrics_.hiW, metrics_.hiH);
    gui_->EndGroup();
}

// The logo's rectangle depends on which variant SetEJ loaded, so the two must be changed together.
void CS_Display::DrawTitleLogo() {
    const CS_ValueHolder* vh = gValueHolder.Get();
    const int language = vh ? vh->language : 0;
    mj::Rect r = Logical(48, 94, 544, 232);
    // The value holder needs no test here: language can be 1 only if it was read from it.
    if (language == 1) r = vh->jpTitle != 0 ? Logical(32, 96, 576, 232) : Logical(0, 118, 640, 200);
    gui_->DrawPicture(title_logo, r);
}

// The picture and the hit area use the same rectangle relative to the group, so moving the group
// moves both.
void CS_Display::DrawSelectBackButton() {
    gui_->BeginGroup(Logical(320, 752, 240, 112));
    gui_->DrawPicture(backToTitle, Scaled(0, 0, 240, 112));
    if (Button(Scaled(0, 0, 240, 112))) SelectAndGo(GameState::TitleRoot);
    gui_->EndGroup();
}

// One picture holds the whole menu, and the buttons are strips over it: start across the top, two
// halves side by side below, then three full-width rows. The lower two rows start at 344, leaving
// a gap of 8 units after the strip that ends at 336.
void CS_Display::DrawTitleRoot(GameState theState) {
    CS_GameManager* gm = gGameManager.Get();
    CS_ValueHolder* vh = gValueHolder.Get();
    gui_->BeginGroup(Logical(80, 304, 480, 576));
    gui_->DrawPicture(title_root, Scaled(0, 0, 480, 576));
    if (Button(Scaled(0, 0, 480, 112))) {
        // Does not go through SelectAndGo because the start button has its own sound.
        PlaySE(SE_start);
        gm->SetGameState(GameState::SelectType);
    }
    if (Button(Scaled(0, 112, 240, 112))) {
        PlaySE(SE_select);
        // Passes the type, mode and difficulty currently held by the game manager, so the request
        // concerns the last chosen kind of game.
        if (auto* p = gPlatformer.Get())
            p->AccessHS(gm->pGameType, gm->pGameMode, gm->pGameDifficulty);
    }
    if (Button(Scaled(240, 112, 240, 112))) SelectAndGo(GameState::Collection);
    if (Button(Scaled(0, 224, 480, 112))) {
        // The overlay plays its own sound.
        if (auto* menu = FindTagged<CS_Menu>(GetEngine(), "Menu")) menu->ToggleMenu();
    }
    if (Button(Scaled(0, 344, 480, 112))) {
        PlaySE(SE_select);
        OpenPage(AppListUrl());
    }
    if (Button(Scaled(0, 456, 480, 112))) {
        PlaySE(SE_select);
        OpenPage(vh && vh->language != 0 ? homeUrl_j : homeUrl_e);
    }
    gui_->EndGroup();
}

// Two rows of 164 units fill the 328-unit picture. The row number itself is the stored game type,
// so reordering the rows in the picture would change its meaning.
void CS_Display::DrawSelectType(GameState theState) {
    CS_GameManager* gm = gGameManager.Get();
    gui_->BeginGroup(Logical(80, 384, 480, 328));
    gui_->DrawPicture(select_type, Scaled(0, 0, 480, 328));
    for (int type = 0; type < 2; ++type) {
        if (Button(Scaled(0, 164.0f * type, 480, 164))) {
            gm->pGameType = type;
            SelectAndGo(GameState::SelectMode);
        }
    }
    gui_->EndGroup();
}

// The column is both the stored mode and the index into NEXT: the left half stores 0 and leads to
// the difficulties, the right half stores 1 and leads to the time limits.
void CS_Display::DrawSelectMode(GameState theState) {
    CS_GameManager* gm = gGameManager.Get();
    gui_->BeginGroup(Logical(80, 448, 480, 160));
    gui_->DrawPicture(select_mode, Scaled(0, 0, 480, 160));
    static constexpr GameState NEXT[] = {GameState::SelectDifficulty, GameState::SelectTimer};
    for (int mode = 0; mode < 2; ++mode) {
        if (Button(Scaled(240.0f * mode, 0, 240, 160))) {
            gm->pGameMode = mode;
            SelectAndGo(NEXT[mode]);
        }
    }
    gui_->EndGroup();
}

// Serves two states with one grid. Both store their choice in pGameDifficulty, which in a timed
// game is later used to pick the time limit.
void CS_Display::DrawSelectDifficulty(GameState theState) {
    CS_GameManager* gm = gGameManager.Get();
    // The timed mode has three limits; the fourth quarter of its picture has no button.
    const bool timed = theState == GameState::SelectTimer;
    gui_->BeginGroup(Logical(96, 400, 448, 304));
    gui_->DrawPicture(timed ? select_timer : select_difficulty, Scaled(0, 0, 448, 304));
    for (int difficulty = 0; difficulty < (timed ? 3 : 4); ++difficulty) {
        // Fills the grid row by row: difficulty 1 lands at (224, 0), 2 at (0, 152) and 3 at (224,
        // 152).
        const float x = 224.0f * (difficulty % 2), y = 152.0f * (difficulty / 2);
        if (Button(Scaled(x, y, 224, 152))) {
            gm->pGameDifficulty = difficulty;
            SelectAndGo(GameState::GameStart);
        }
    }
    gui_->EndGroup();
}

// Any count other than 1 or 2 shows the picture for three, so an unexpected value still draws
// something.
void CS_Display::DrawCountDown(GameState theState) {
    const int count = gGameManager->pCountDownState;
    const PictureRef& picture = count == 1 ? countdown1 : count == 2 ? countdown2 : countdown3;
    gui_->DrawPicture(picture, Logical(128, 160, 384, 424));
}

void CS_Display::DrawPlay(GameState theState) {
    CS_GameManager* gm = gGameManager.Get();
    // Only a timed game can be left; an endless one ends by a miss or running late.
    if (gm->pGameMode != 1) return;
    gui_->BeginGroup(Logical(400, 96, 240, 112));
    gui_->DrawPicture(backToTitle, Scaled(0, 0, 240, 112));
    if (Button(Scaled(0, 0, 240, 112))) {
        // The music is stopped before the state changes, and a missing sound machine does not
        // prevent leaving the game.
        if (auto* sm = gSoundMachine.Get()) sm->StopBGM();
        SelectAndGo(GameState::TitleStart);
    }
    gui_->EndGroup();
}

void CS_Display::DrawCutIn(GameState theState) {
    assert((theState == GameState::Miss || theState == GameState::TooLate ||
            theState == GameState::TimeUp) &&
           "a cut-in is drawn only for the three ends of a game");
    // Where assertions are compiled out, any other state would fall through to the time-up
    // picture.
    const PictureRef& picture = theState == GameState::Miss      ? cutIn_miss
                                : theState == GameState::TooLate ? cutIn_tooLate
                                                                 : cutIn_timeUp;
    gui_->DrawPicture(picture, Logical(32, 224, 576, 336));
}

// The message runs on its own after InitAsScore; nothing here keeps hold of it, and it removes
// itself when its time is over.
void CS_Display::FloatingScore(int theBaseScore, int theMagnification, glm::vec3 theWorldPosition,
                               int theLevel) {
    mj::Object* o = GetEngine().Instantiate(Pf_FloatingMessage);
    if (auto* message = o ? o->Get<CS_FloatingMessage>() : nullptr)
        message->InitAsScore(theBaseScore, theMagnification, theWorldPosition, theLevel);
}

// Frees the old description before loading the next, so only one is held. After a failed load
// col_text stays empty until the next call.
void CS_Display::PrepareColText(int theIndex) {
    auto& res = GetEngine().GetResources();
    res.Unload(col_text);
    col_text = nullptr;
    const CS_ValueHolder* vh = gValueHolder.Get();
    const bool japanese = vh && vh->language != 0;
    // Pads the index to two digits to match the file names: prize 7 in English gives
    // "GUI/e/col_text/col_text_07", prize 12 ends in "col_text_12".
    const std::string path = std::string("GUI/") +
                             (japanese ? "j/col_text/col_text_" : "e/col_text/col_text_") +
                             (theIndex <= 9 ? "0" : "") + std::to_string(theIndex);
    col_text = res.Load<mj::Picture>(path);
    if (!col_text) mj::Log("missing picture: " + path);
}

// The figures and the two navigation buttons are drawn every time; the collection and high-score
// panels appear side by side above the buttons only when their conditions hold, independently of
// each other.
void CS_Display::DrawResult(GameState theState) {
    CS_GameManager* gm = gGameManager.Get();
    gui_->DrawPicture(result_data, Logical(120, 104, 216, 96));
    const int letters = DigitCount(gm->pMojiCount);
    gui_->BeginGroup(Logical(336, 112, 32.0f * letters, 32));
    DrawDigitRow(*gui_, pNumArray_32x32_or, gm->pMojiCount, letters, 0, metrics_.hiW, metrics_.hiH);
    gui_->EndGroup();
    DrawSecondsPerLetter(*gm);

    gui_->BeginGroup(Logical(80, 592, 480, 160));
    gui_->DrawPicture(result_navi, Scaled(0, 0, 480, 160));
    if (Button(Scaled(0, 0, 240, 160))) SelectAndGo(GameState::GameStart);
    if (Button(Scaled(240, 0, 240, 160))) SelectAndGo(GameState::TitleStart);
    gui_->EndGroup();

    const CS_PrizeManager* pm = gPrizeManager.Get();
    // For integers this is the same as being below PRIZE_NONE, so the panel shows only when a
    // prize index was recorded.
    if (pm && pm->pGottenPrizeIndex <= PRIZE_NONE - 1) {
        gui_->BeginGroup(Logical(24, 208, 304, 256));
        gui_->DrawPicture(result_collection, Scaled(0, 0, 304, 256));
        if (Button(Scaled(32, 144, 240, 112))) SelectAndGo(GameState::Collection);
        gui_->EndGroup();
    }
    // The comparison is strict, so merely equalling the high score shows no panel. It also depends
    // on pTempHighScore still holding the old value while the result is on show.
    if (gm->pTempHighScore < gm->pScore) {
        gui_->BeginGroup(Logical(304, 208, 304, 256));
        gui_->DrawPicture(result_highscore, Scaled(0, 0, 304, 256));
        if (Button(Scaled(32, 144, 240, 112))) {
            PlaySE(SE_select);
            if (auto* p = gPlatformer.Get())
                p->AccessHS(gm->pGameType, gm->pGameMode, gm->pGameDifficulty);
        }
        gui_->EndGroup();
    }
}

// Mode 0 divides the time played by the letter count; otherwise the chosen limit is divided. For
// 12.5 seconds and 8 letters in mode 0 that is 1.5625, which scales to 156.25, rounds to 156 and
// is drawn as 1.56.
void CS_Display::DrawSecondsPerLetter(const CS_GameManager& gm) {
    static constexpr float LIMITS[] = {float(CS_GameManager::TIMER_0),
                                       float(CS_GameManager::TIMER_1),
                                       float(CS_GameManager::TIMER_2)};
    float seconds = 0;
    // No letters means no division, and the result reads 0.00. A difficulty outside 0 to 2 also
    // stays at zero instead of indexing past LIMITS.
    if (gm.pMojiCount != 0) {
        if (gm.pGameMode == 0)
            seconds = gm.pGameTimer / float(gm.pMojiCount);
        else if (gm.pGameDifficulty >= 0 && gm.pGameDifficulty <= 2)
            seconds = LIMITS[gm.pGameDifficulty] / float(gm.pMojiCount);
    }
    // Hundredths, a half going to the even neighbour (the default rounding mode).
    const float scaled = seconds * 100.0f;
    // Rounding once to a whole number lets the loop below split off digits with integer
    // arithmetic. One second for 8 letters gives 12.5, which rounds to 12 and reads 0.12.
    const int hundredths = int(std::nearbyint(scaled));
    // At least three digits guarantee a figure before the dot; the extra cell added next is for
    // the dot itself.
    const int digits = std::max(3, DigitCount(hundredths));
    const int cells = digits + 1;
    gui_->BeginGroup(Logical(336, 160, 32.0f * cells, 32));
    // From the right: hundredths, tenths, the dot, then the whole seconds with
    // their zeros, so 5 reads 0.05.
    int rest = hundredths;
    for (int cell = cells - 1; cell >= 0; --cell) {
        int picture = 10;
        // The dot's cell takes no digit from rest, so the whole seconds continue correctly to its
        // left. With four cells the dot is cell 1.
        if (cell != cells - 3) {
            picture = rest % 10;
            rest /= 10;
        }
        gui_->DrawPicture(pNumArray_32x32_r[picture], Scaled(32.0f * cell, 0, 32, 32));
    }
    gui_->EndGroup();
}

// Everything lies in one group, so the helpers' coordinates are relative to the board. The board
// is drawn first because the later pictures lie on top of it.
void CS_Display::DrawCollection(GameState theState) {
    gui_->BeginGroup(Logical(0, 456, 640, 432));
    gui_->DrawPicture(collection_board, Scaled(0, 0, 640, 432));
    gui_->DrawPicture(col_text, Scaled(24, 8, 592, 112));
    CS_PrizeManager* pm = gPrizeManager.Get();
    if (pm) {
        DrawCategoryTitle(pm->pPrizeIndex);
        DrawNumberButtons(*pm);
    }
    // The arrows sit on either side of the title button and pass a step of -1 or 1. Without a
    // prize manager they still make their sound but move nothing.
    if (Button(Scaled(24, 312, 184, 93))) {
        if (pm) pm->PressedArrow(-1);
        PlaySE(SE_select);
    }
    if (Button(Scaled(432, 312, 184, 93))) {
        if (pm) pm->PressedArrow(1);
        PlaySE(SE_select);
    }
    gui_->DrawPicture(collection_title, Scaled(224, 328, 192, 64));
    if (Button(Scaled(208, 312, 224, 96))) {
        if (auto* sm = gSoundMachine.Get()) sm->StopBGM();
        SelectAndGo(GameState::TitleStart);
    }
    gui_->EndGroup();
}

// Draws the title picture of the shown prize's category and makes it a button. Must be called
// within the board's group, as its rectangles are relative to it.
void CS_Display::DrawCategoryTitle(int thePrizeIndex) {
    const CS_ValueHolder* vh = gValueHolder.Get();
    if (!vh || thePrizeIndex < 0 || thePrizeIndex >= int(vh->prizeTable.size())) return;
    // Title pictures and store pages share one order of the categories.
    static const char* const CATEGORIES[] = {"wheelrush", "coinslidejpy", "floppark", "pawgrabber",
                                             "sugarscoop"};
    const PictureRef* titles[] = {&col_gameTitle_0, &col_gameTitle_1, &col_gameTitle_2,
                                  &col_gameTitle_3, &col_gameTitle_4};
    const std::string& game = vh->prizeTable[thePrizeIndex].game;
    // Stays -1 for a game name that is not in the list; then no picture is drawn and no page is
    // looked up, though the area still reacts to a press.
    int category = -1;
    for (int i = 0; i < 5; ++i)
        if (game == CATEGORIES[i]) category = i;
    if (category >= 0) gui_->DrawPicture(*titles[category], Scaled(48, 136, 160, 144));
    if (!Button(Scaled(24, 112, 208, 184))) return;
    const std::string platform = gPlatformer ? gPlatformer->platform : "";
    // The title's store page is no business of the android build.
    if (platform == "android") return;
    PlaySE(SE_select);
    std::string page;
    if (category >= 0 && platform == "ios") {
        if (vh->language == 0) page = titlePages[category].ios_e;
        if (vh->language == 1) page = titlePages[category].ios_j;
    } else if (category >= 0 && platform == "amazon") {
        page = titlePages[category].amazon;
    }
    // Reached on platforms without title pages and for categories without an address, in which
    // case the press only plays the sound.
    if (page.empty()) return;
    if (auto* app = GetEngine().GetService<mj::AppServices>()) app->OpenUrl(page);
}

// Lays out one page of prizes as two rows of four. pIndexArray holds the first prize index of each
// page, so a page ends where the next begins.
void CS_Display::DrawNumberButtons(CS_PrizeManager& pm) {
    const CS_ValueHolder* vh = gValueHolder.Get();
    const int page = pm.pIndexIndex;
    if (!vh || page < 0 || page >= int(pm.pIndexArray.size())) return;
    const int first = pm.pIndexArray[page];
    // The last page has no successor and runs to the end of the prize table. With starts 0, 8, 13
    // and 20 prizes, page 1 covers 8 to 12 and page 2 covers 13 to 19.
    const int end = page + 1 < int(pm.pIndexArray.size()) ? pm.pIndexArray[page + 1]
                                                          : int(vh->prizeTable.size());
    const int slots = end - first;
    // The mask lies over the last two cells of the lower row. It has to be drawn before the loop,
    // since with seven prizes the seventh number is painted on top of it.
    if (slots <= 7) gui_->DrawPicture(collection_board_mask, Scaled(424, 208, 192, 96));
    constexpr int MYSTERY_FACE = 8;
    // A page never holds more than the eight number pictures.
    for (int i = 0; i < std::min(slots, 8); ++i) {
        const int index = first + i;
        // Guards the table access below in case a page start does not fit the prize table.
        if (index < 0 || index >= int(vh->prizeTable.size())) break;
        const bool selected = index == pm.pPrizeIndex;
        // An owned prize shows its position on the page, any other the mystery face; both picture
        // arrays use the same index, so selection changes only the array.
        const int face = vh->prizeTable[index].own == 1 ? i : MYSTERY_FACE;
        // Slot 5 falls in column 1 of the lower row, at x = 328 and y = 208. The picture is inset
        // by 16 units, while the whole 96-unit cell accepts the press.
        const float x = 232.0f + 96.0f * float(i % 4), y = i < 4 ? 112.0f : 208.0f;
        gui_->DrawPicture((selected ? col_num_sel : col_num)[face], Scaled(x + 16, y + 16, 64, 64));
        if (Button(Scaled(x, y, 96, 96))) {
            // Passes the slot within the page, not the index into the prize table.
            pm.PressedNumber(i);
            PlaySE(SE_select);
        }
    }
}
