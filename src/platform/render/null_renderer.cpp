/*
 * Refuses a screenshot by logging its path and returning false, creating no file.
 */
#include "platform/render/null_renderer.h"

#include "platform/core/log.h"

namespace mj {

bool NullRenderer::Screenshot(const std::filesystem::path& file) {
    Log("screenshot: " + file.string() + " not written: nothing is drawn without a window");
    return false;
}

}  // namespace mj
