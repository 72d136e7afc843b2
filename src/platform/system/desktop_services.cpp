#include "platform/system/desktop_services.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/system/locale_language.h"
#include "platform/system/web_address.h"

namespace mj {

bool DesktopServices::SystemLanguageIsJapanese() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        bool known = locales[0].language != nullptr;
        bool japanese = known && LocaleIsJapanese(locales[0].language);
        SDL_free(locales);
        if (known) return japanese;
    }
    return EnvironmentLanguageIsJapanese(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                         std::getenv("LANG"));
}

void DesktopServices::SetKeepAwake(bool keepAwake) {
    if (keepAwake) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

void DesktopServices::SetRunInBackground(bool run) {
    runInBackground = run;
}

void DesktopServices::OpenUrl(const std::string& url) {
    if (!AcceptWebAddress(url)) return;
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log(std::string("open url failed: ") + SDL_GetError());
    }
}

}  // namespace mj
