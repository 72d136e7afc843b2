/*
 * Works out the save folder from the environment, with fallbacks for when it gives no usable
 * answer.
 */
#include "platform/store/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace mj {

std::filesystem::path DataDirFrom(const char* xdgDataHome, const char* home) {
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        return std::filesystem::path(xdgDataHome) / "mojitoss";
    }
    std::filesystem::path base;
    // An empty HOME counts as unset. The user database is asked next, and the working directory
    // serves only when that has no entry or no folder.
    if (home != nullptr && home[0] != '\0') {
        base = home;
    } else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        base = pw->pw_dir;
    } else {
        // No home at all (a bare container): still a usable, predictable place.
        base = std::filesystem::current_path();
    }
    return base / ".local" / "share" / "mojitoss";
}

std::filesystem::path DefaultDataDir() {
    return DataDirFrom(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace mj
