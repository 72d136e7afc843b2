#pragma once
// What the game asks of the system around it: the language, keeping the
// screen on, whether to keep running in the background, quitting, and
// showing a web page. Quit only raises a flag; the frame loop reads
// QuitRequested() and ends the run at a frame boundary.
#include <string>

namespace mj {

class AppServices {
  public:
    virtual ~AppServices() = default;

    virtual bool SystemLanguageIsJapanese() = 0;
    virtual void SetKeepAwake(bool keepAwake) = 0;
    virtual void SetRunInBackground(bool runInBackground) = 0;
    virtual void Quit() { quitRequested = true; }
    virtual bool QuitRequested() const { return quitRequested; }
    // Only http and https addresses are shown; anything else is refused with
    // a log line, so an address can never run a command or open a local file.
    virtual void OpenUrl(const std::string& url) = 0;

  private:
    bool quitRequested = false;
};

}  // namespace mj
