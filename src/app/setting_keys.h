#pragma once
// The names the preference store keeps the value holder's settings under.
// They are stored data: a new name is a new, empty setting for every player.
// SetPrefs takes the first group; the last three are only the value holder's
// own (the prize table is asked for as PRIZE_TABLE and stored as PRIZE_OWN).

namespace setting_key {

inline constexpr char SV_VERSION[] = "svVersion";
inline constexpr char RUN_COUNT[] = "runCount";
inline constexpr char LANGUAGE[] = "language";
inline constexpr char TOGGLE_SOUND[] = "toggleSound";
inline constexpr char SOUND_VOLUME[] = "soundVolume";
inline constexpr char PLAY_BGM[] = "playBGM";
inline constexpr char VOICE_KIND[] = "voiceKind";
inline constexpr char LAST_PLAY_DATE[] = "lastPlayDate";
inline constexpr char DAY_COUNT[] = "dayCount";
inline constexpr char PRIZE_TABLE[] = "prizeTable";

inline constexpr char PRIZE_OWN[] = "prize_own";
inline constexpr char FIXED_RANDOM_PREFIX[] = "fixedRandom_";  // + sequence number
inline constexpr char OFFLINE_START_TIME[] = "offLineStartTime";

}  // namespace setting_key
