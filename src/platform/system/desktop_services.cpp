/*
 * Passes the game's requests on to the system helpers; only the background setting is kept here,
 * for the frame loop to read.
 */
#include "platform/system/desktop_services.h"

#include "platform/core/log.h"
#include "platform/system/keep_screen_awake.h"
#include "platform/system/preferred_language.h"
#include "platform/system/show_web_page.h"
#include "platform/system/web_address.h"

namespace mj {

bool DesktopServices::SystemLanguageIsJapanese() {
    return PreferredLanguageIsJapanese();
}

void DesktopServices::SetKeepAwake(bool keepAwake) {
    KeepScreenAwake(keepAwake);
}

void DesktopServices::SetRunInBackground(bool run) {
    runInBackground = run;
}

void DesktopServices::OpenUrl(const std::string& url) {
    // The check comes first, so a refused address never reaches ShowWebPage.
    if (!AcceptWebAddress(url)) return;
    std::string error;
    if (!ShowWebPage(url, error)) Log("open url failed: " + error);
}

}  // namespace mj
