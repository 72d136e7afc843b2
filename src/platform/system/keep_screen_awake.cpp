/*
 * Holds off the screen saver while on, and allows it again afterwards.
 */
#include "platform/system/keep_screen_awake.h"

#include <SDL.h>

namespace mj {

void KeepScreenAwake(bool on) {
    if (on) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

}  // namespace mj
