#pragma once
// Services for runs without a window (tests, the headless harness): the
// language is fixed at construction, nothing outside the process is touched,
// and every request is recorded. OpenUrl only logs "open url: <url>" (or the
// same refusal the desktop gives) and remembers the address.
#include <optional>
#include <string>
#include <vector>

#include "platform/system/app_services.h"

namespace mj {

class HeadlessServices : public AppServices {
  public:
    explicit HeadlessServices(bool japanese) : japanese(japanese) {}

    bool SystemLanguageIsJapanese() override { return japanese; }
    void SetKeepAwake(bool keepAwake) override { this->keepAwake = keepAwake; }
    void SetRunInBackground(bool run) override { runInBackground = run; }
    void OpenUrl(const std::string& url) override;

    // What was asked: the last setting of each (none before the first
    // call) and every address that would have been opened, in order.
    std::optional<bool> KeepAwake() const { return keepAwake; }
    std::optional<bool> RunInBackground() const { return runInBackground; }
    const std::vector<std::string>& OpenedUrls() const { return openedUrls; }

  private:
    bool japanese;
    std::optional<bool> keepAwake;
    std::optional<bool> runInBackground;
    std::vector<std::string> openedUrls;
};

}  // namespace mj
