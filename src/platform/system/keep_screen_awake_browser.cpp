// SDL has no screen saver switch in a browser: the page's own wake lock
// (web/page.js) does it.
#include <emscripten.h>

#include "platform/system/keep_screen_awake.h"

namespace mj {

void KeepScreenAwake(bool on) {
    EM_ASM(
        {
            if (Module.keepScreenAwake) Module.keepScreenAwake($0 != 0);
        },
        on);
}

}  // namespace mj
