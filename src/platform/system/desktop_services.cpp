#include "platform/system/desktop_services.h"

#include <SDL.h>

#include "platform/core/log.h"
#include "platform/system/preferred_language.h"
#include "platform/system/show_web_page.h"
#include "platform/system/web_address.h"

namespace mj {

bool DesktopServices::SystemLanguageIsJapanese() {
    return PreferredLanguageIsJapanese();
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
    std::string error;
    if (!ShowWebPage(url, error)) Log("open url failed: " + error);
}

}  // namespace mj
