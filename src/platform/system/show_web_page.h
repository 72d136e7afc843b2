#pragma once
// Hands an address that AcceptWebAddress let through to the system's web
// browser. One of two is built in: on a desktop, SDL_OpenURL (the user's
// browser); in a browser, a new tab that gets no handle on the game's page
// (noopener), so the page it shows cannot navigate or script the game's.
// Returns false with `error` set when the system says it could not.
#include <string>

namespace mj {

bool ShowWebPage(const std::string& url, std::string& error);

}  // namespace mj
