#pragma once
// Whether the person at this device prefers Japanese, as the system around
// the game says it. One of two sources is built in: on a desktop, the first
// of SDL's preferred locales, else the LC_ALL / LC_MESSAGES / LANG
// environment; in a browser, the page's navigator.language alone (the
// language the browser itself is shown in, not the list of languages it
// asks pages for). Anything that is not "ja..." reads as English.
namespace mj {

bool PreferredLanguageIsJapanese();

}  // namespace mj
