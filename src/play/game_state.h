#pragma once
// The game's states. The game manager's table (game_manager_states.cpp) is
// the one place that spells their names and says what each does; the rest of
// the code names a state through this enum, so a misspelt state does not
// compile. pGameState itself stays a string: the trace, the screens and
// SetGameState with a name from outside all see the same names.
#include <optional>
#include <string>
#include <string_view>

enum class GameState {
    TitleStart,
    TitleRoot,
    SelectType,
    SelectMode,
    SelectDifficulty,
    SelectTimer,
    GameStart,
    DisplayHelp,
    CountDown,
    Play,
    Stuck,
    Miss,
    TooLate,
    TimeUp,
    Result,
    Collection,
};
inline constexpr int GAME_STATE_COUNT = int(GameState::Collection) + 1;

// The state's name, as pGameState holds it.
const std::string& StateName(GameState theState);
// The state of that name; none for a string that is no state.
std::optional<GameState> FindGameState(std::string_view theName);
