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

// Whether images (texture levels and renderbuffers, depth ones included)
// can be copied as they are, without drawing: desktop GL 4.3, GLES 3.2 or
// GL_ARB_copy_image; never WebGL. A software GL copies their memory, where
// a blit of depth is drawn through shaders of its own. Asked once per
// context.
bool GlHasImageCopies();
// Makes GlHasImageCopies() false while `allowed` is false, so that tests
// can try what a GL without them does.
void AllowImageCopies(bool allowed);
// Copies level 0 of a texture or a renderbuffer (`fromTarget`, `toTarget`:
// GL_TEXTURE_2D or GL_RENDERBUFFER) of the same format, a box of `w` × `h`
// at (x, y) in both. Only where GlHasImageCopies().
void GlCopyImage(unsigned from, unsigned fromTarget, unsigned to, unsigned toTarget, int x, int y,
                 int w, int h);

}  // namespace mj
