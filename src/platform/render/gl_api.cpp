#include "platform/render/gl_api.h"

namespace mj {

#ifdef __EMSCRIPTEN__

bool GlHasFeature(int, int esVersion, const char*) {
    return esVersion <= 30;
}

bool GlHasProgramBinaries() {
    return false;
}

#else

bool GlHasFeature(int desktopVersion, int esVersion, const char* extension) {
    if (!epoxy_is_desktop_gl()) return epoxy_gl_version() >= esVersion;
    return epoxy_gl_version() >= desktopVersion || epoxy_has_gl_extension(extension);
}

bool GlHasProgramBinaries() {
    if (!GlHasFeature(41, 30, "GL_ARB_get_program_binary")) return false;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

#endif

}  // namespace mj
