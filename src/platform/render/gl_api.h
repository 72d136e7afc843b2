#pragma once
// The GL every renderer file calls. The desktop loads its entry points
// through libepoxy; the browser build links the GLES 3.0 (WebGL 2) ones
// straight to WebGL, which has no loader and no desktop GL.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace mj {

// Whether the only GL there is is GLES (the browser's WebGL 2 is GLES 3.0).
#ifdef __EMSCRIPTEN__
inline constexpr bool GL_ES_ONLY = true;
#else
inline constexpr bool GL_ES_ONLY = false;
#endif

// Whether the live context has a feature that is core from desktop GL
// `desktopVersion` (10 * major + minor) and GLES `esVersion`, or comes with
// `extension` before that.
bool GlHasFeature(int desktopVersion, int esVersion, const char* extension);

// Whether linked programs can be read back and loaded as binaries. WebGL
// never can: it declares the calls and refuses every one.
bool GlHasProgramBinaries();

}  // namespace mj
