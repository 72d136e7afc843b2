/*
 * Passes the address to SDL and returns SDL's message on failure.
 */
#include "platform/system/show_web_page.h"

#include <SDL.h>

namespace mj {

bool ShowWebPage(const std::string& url, std::string& error) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

}  // namespace mj
