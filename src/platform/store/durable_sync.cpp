/*
 * Asks the page to persist stored data in the browser; elsewhere does nothing.
 */
#include "platform/store/durable_sync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace mj {

void SyncDurableWrites() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.persist) Module.persist();
    });
#endif
}

}  // namespace mj
