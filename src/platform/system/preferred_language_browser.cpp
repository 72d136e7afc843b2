// SDL's browser locales come from navigator.languages, the list a browser
// sends to web sites, which need not start with the language it is shown
// in; the game follows navigator.language.
#include <emscripten.h>

#include "platform/system/locale_language.h"
#include "platform/system/preferred_language.h"

namespace mj {

bool PreferredLanguageIsJapanese() {
    // A language tag is short; a longer one is cut, and only its first
    // subtag is read.
    char language[64] = {};
    // The block is JavaScript, which the formatter would break.
    // clang-format off
    EM_ASM({
        var language = typeof navigator !== "undefined" && navigator.language;
        stringToUTF8(typeof language === "string" ? language : "", $0, $1);
    }, language, sizeof language);
    // clang-format on
    return LocaleIsJapanese(language);
}

}  // namespace mj
