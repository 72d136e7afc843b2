#pragma once
// Whether a locale name names Japanese: its language part (before any of
// "_-.@:") is "ja", in any letter case. "ja_JP.UTF-8", "ja-JP" and "ja" are
// Japanese; "en_US.UTF-8", "C", "POSIX" and "" are not.
#include <string_view>

namespace mj {

bool LocaleIsJapanese(std::string_view locale);

// The POSIX choice of locale for messages: the first set, non-empty value
// of LC_ALL, LC_MESSAGES, LANG (each may be null for unset).
bool EnvironmentLanguageIsJapanese(const char* lcAll, const char* lcMessages, const char* lang);

}  // namespace mj
