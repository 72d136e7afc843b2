/*
 * Answers what the live GL can do: fixed answers in the browser build, libepoxy queries on the
 * desktop.
 */
#include "platform/render/gl_api.h"

#include <cstdint>

#include "platform/render/gl_context.h"

namespace mj {
namespace {
bool gImageCopiesAllowed = true;
}  // namespace

void AllowImageCopies(bool allowed) {
    gImageCopiesAllowed = allowed;
}

#ifdef __EMSCRIPTEN__

bool GlHasFeature(int, int esVersion, const char*) {
    return esVersion <= 30;
}

bool GlHasProgramBinaries() {
    return false;
}

bool GlHasImageCopies() {
    return false;
}

void GlCopyImage(unsigned, unsigned, unsigned, unsigned, int, int, int, int) {}

#else

bool GlHasFeature(int desktopVersion, int esVersion, const char* extension) {
    // On GLES the extension is not looked at: version 31 fails an esVersion of 32 even where it is
    // listed.
    if (!epoxy_is_desktop_gl()) return epoxy_gl_version() >= esVersion;
    return epoxy_gl_version() >= desktopVersion || epoxy_has_gl_extension(extension);
}

bool GlHasProgramBinaries() {
    if (!GlHasFeature(41, 30, "GL_ARB_get_program_binary")) return false;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

bool GlHasImageCopies() {
    static uint64_t askedIn = 0;
    static bool has = false;
    // Before the first context both sides are 0, so the answer is false without a GL query.
    if (askedIn != LiveGlContext()) {
        askedIn = LiveGlContext();
        has = GlHasFeature(43, 32, "GL_ARB_copy_image");
    }
    // The switch stays out of the cached answer, so AllowImageCopies takes effect at once within
    // one context.
    return has && gImageCopiesAllowed;
}

void GlCopyImage(unsigned from, unsigned fromTarget, unsigned to, unsigned toTarget, int x, int y,
                 int w, int h) {
    glCopyImageSubData(from, fromTarget, 0, x, y, 0, to, toTarget, 0, x, y, 0, w, h, 1);
}

#endif

}  // namespace mj
