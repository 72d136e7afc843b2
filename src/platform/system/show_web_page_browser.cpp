// SDL's browser version opens the tab with window.open(url, "_blank"),
// which leaves the new page a window.opener that can send the game's tab
// elsewhere; "noopener" cuts that tie. window.open then answers null
// whether or not the tab opened, so there is nothing to report.
#include <emscripten.h>

#include "platform/system/show_web_page.h"

namespace mj {

bool ShowWebPage(const std::string& url, std::string&) {
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    return true;
}

}  // namespace mj
