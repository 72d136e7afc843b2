#pragma once
// The services of a windowed session, through SDL and the system around it
// (a desktop, or the page in a browser). The language is the system's
// preferred one (preferred_language.h). Web pages, http and https only, open
// in the user's browser, or in a new tab of the page's (show_web_page.h).
#include "platform/system/app_services.h"

namespace mj {

class DesktopServices : public AppServices {
  public:
    bool SystemLanguageIsJapanese() override;
    void SetKeepAwake(bool keepAwake) override;
    void SetRunInBackground(bool runInBackground) override;
    void OpenUrl(const std::string& url) override;

    // A desktop program is never suspended by the system; the frame loop
    // reads this to decide whether to pause while the window is hidden.
    bool RunInBackground() const { return runInBackground; }

  private:
    bool runInBackground = true;
};

}  // namespace mj
