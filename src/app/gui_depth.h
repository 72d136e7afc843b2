#pragma once
// The GUI depths of the game's layers; lower is in front. The mask over the
// bars outside the logical screen hides whatever any layer draws there, so it
// is the front-most; the menu overlay comes next, then a barrier that keeps a
// popup modal, then the floating scores, which rise over the display's
// screens and HUD at the back.
namespace gui_depth {

constexpr int MASK = 0;
constexpr int MENU = 1;
// An open panel's catch-all hit area: behind every control of the menu, in
// front of every control of the display.
constexpr int MENU_BARRIER = 2;
constexpr int FLOATING_SCORE = 999;
constexpr int DISPLAY = 1000;

}  // namespace gui_depth
