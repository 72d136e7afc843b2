/*
 * Asks SDL first and turns to the environment only when there is no list or its first entry has no
 * language.
 */
#include "platform/system/preferred_language.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/system/locale_language.h"

namespace mj {

bool PreferredLanguageIsJapanese() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        bool known = locales[0].language != nullptr;
        bool japanese = known && LocaleIsJapanese(locales[0].language);
        // The caller owns the list, so the answer is taken before it is freed.
        SDL_free(locales);
        if (known) return japanese;
    }
    return EnvironmentLanguageIsJapanese(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                         std::getenv("LANG"));
}

}  // namespace mj
