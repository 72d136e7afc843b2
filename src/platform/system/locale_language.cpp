/*
 * Judges locale names by their language part alone.
 */
#include "platform/system/locale_language.h"

namespace mj {

bool LocaleIsJapanese(std::string_view locale) {
    std::string_view language = locale.substr(0, locale.find_first_of("_-.@:"));
    // Setting bit 0x20 folds ASCII case, so "JA" matches; the size test keeps out "jav".
    return language.size() == 2 && (language[0] | 0x20) == 'j' && (language[1] | 0x20) == 'a';
}

bool EnvironmentLanguageIsJapanese(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        // A non-empty lcAll of "en_US" settles it even when lang is "ja_JP".
        if (value != nullptr && value[0] != '\0') return LocaleIsJapanese(value);
    }
    return false;
}

}  // namespace mj
