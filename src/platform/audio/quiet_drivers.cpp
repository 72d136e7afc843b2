#include "platform/audio/quiet_drivers.h"

#include <cstdlib>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace mj {

#ifdef __EMSCRIPTEN__
// The browser's Web Audio prints nothing to quiet, and it has no dlopen.
void QuietSoundDrivers() {}
#else
namespace {

// ALSA's error handler type: (file, line, function, err, fmt, ...).
void SilentAlsaHandler(const char*, int, const char*, int, const char*, ...) {}
using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaHandler = int (*)(AlsaHandler);

}  // namespace

void QuietSoundDrivers() {
    if (std::getenv("ALSOFT_LOGLEVEL")) return;
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // OpenAL Soft loads ALSA itself; loading it first gives the same library,
    // whose error handler we set. A machine without ALSA has nothing to quiet.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetAlsaHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&SilentAlsaHandler);
    // The handle stays open: the handler must outlive every ALSA call.
}
#endif

}  // namespace mj
