/*
 * Opens the window together with its GL context by trying a short list of context kinds, then
 * presents frames and paces them on offscreen surfaces. Create settles once what the getters
 * report: the kind of context, whether there is depth, and whether the back buffer survives a
 * swap, which is asked of EGL while the new context is current. What changes afterwards is the
 * fence and the keepInFlight_ switch: SwapBuffers waits for the previous frame's fence and may set
 * a new one, and the destructor deletes a leftover before the context goes.
 */
#include "platform/render/window.h"

#include <SDL.h>

#include <cstring>
#ifndef __EMSCRIPTEN__
#include <epoxy/egl.h>
#endif

#include "platform/core/log.h"
#include "platform/core/startup_marks.h"
#include "platform/render/gl_api.h"
#include "platform/render/gl_context.h"

namespace mj {
namespace {

struct ContextRequest {
    const char* name;
    int profile;
    int major;
    int minor;
};

// Desktop core first; GLES 3.0 is what phones and some EGL-only drivers give.
constexpr ContextRequest REQUESTS[] = {
    {"OpenGL 3.3 core", SDL_GL_CONTEXT_PROFILE_CORE, 3, 3},
    {"OpenGL ES 3.0", SDL_GL_CONTEXT_PROFILE_ES, 3, 0},
};

// Must run before SDL_CreateWindow, since SDL picks the window's pixel format from these. The
// reset drops what a refused attempt set, so each request starts from SDL's defaults.
void SetAttributes(const ContextRequest& r, bool depth) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, r.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, r.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, r.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth ? 24 : 0);
}

// Asks the current EGL surface; a GLX one (X11 unless told to use EGL) and
// WebGL's drawing buffer promise nothing. `how` says what was found.
bool BackBufferKept(std::string* how) {
#ifdef __EMSCRIPTEN__
    *how = "WebGL clears its drawing buffer after each frame";
    return false;
#else
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0 &&
        !SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE)) {
        *how = "GLX promises nothing of the back buffer after a swap";
        return false;
    }
    // The library check comes first, so that no EGL function is called where EGL is absent.
    if (!epoxy_has_egl() || eglGetCurrentContext() == EGL_NO_CONTEXT) {
        *how = "no EGL surface to ask";
        return false;
    }
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLint behaviour = 0, id = 0, types = 0, found = 0;
    EGLConfig config = nullptr;
    // A surface that already preserves its buffer needs neither its configuration nor a change.
    if (eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) &&
        behaviour == EGL_BUFFER_PRESERVED) {
        *how = "the EGL surface preserves it";
        return true;
    }
    if (!eglQuerySurface(display, surface, EGL_CONFIG_ID, &id)) {
        *how = "the EGL surface does not say its configuration";
        return false;
    }
    // The surface gives just the id of its configuration; choosing by that id turns it into the
    // handle eglGetConfigAttrib needs.
    const EGLint byId[] = {EGL_CONFIG_ID, id, EGL_NONE};
    if (!eglChooseConfig(display, byId, &config, 1, &found) || found != 1 ||
        !eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &types)) {
        *how = "the EGL surface's configuration cannot be read";
        return false;
    }
    // EGL accepts the request to preserve only where the configuration has this bit. The call
    // changes the surface itself, so a true answer holds for the swaps that follow.
    if ((types & EGL_SWAP_BEHAVIOR_PRESERVED_BIT) &&
        eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)) {
        *how = "the EGL surface was asked to preserve it";
        return true;
    }
    // Without the window and pixmap bits only a pbuffer is possible. A configuration that allows
    // windows as well as pbuffers falls through to the cautious answer, false.
    if (!(types & (EGL_WINDOW_BIT | EGL_PIXMAP_BIT))) {
        *how = "the EGL surface is a pbuffer, whose swap does nothing";
        return true;
    }
    *how = "the EGL surface destroys it on a swap";
    return false;
#endif
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowConfig& config) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log(std::string("window: cannot start SDL video: ") + SDL_GetError());
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    std::unique_ptr<Window> w(new Window());
    for (const auto& request : REQUESTS) {
        if ((config.gles || GL_ES_ONLY) && request.profile != SDL_GL_CONTEXT_PROFILE_ES) continue;
        SetAttributes(request, config.depth);
        // A window is tied to the pixel format chosen for its first context,
        // so each attempt gets a fresh one.
        const int x = config.position ? config.position->x : int(SDL_WINDOWPOS_CENTERED);
        const int y = config.position ? config.position->y : int(SDL_WINDOWPOS_CENTERED);
        w->window_ =
            SDL_CreateWindow(config.title.c_str(), x, y, config.width, config.height, flags);
        // A window that cannot open ends the whole attempt, while a refused context further down
        // only moves on to the next request.
        if (!w->window_) {
            Log(std::string("window: cannot open a window: ") + SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
        MarkStartup("window");
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            w->gles_ = request.profile == SDL_GL_CONTEXT_PROFILE_ES;
            int depthBits = 0;
            // Reads what was granted, which may differ from what was asked: 16 bits instead of 24
            // still count as depth, 0 bits do not.
            w->depth_ = SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits) == 0 && depthBits > 0;
            break;
        }
        Log(std::string("window: no ") + request.name + " context: " + SDL_GetError());
        SDL_DestroyWindow(w->window_);
        // Cleared so that the destructor does not destroy the same window again when the last
        // request is refused too.
        w->window_ = nullptr;
    }
    if (!w->context_) {
        Log("window: no usable OpenGL context; the game cannot draw");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    NoteGlContextMade();
    // Some drivers (offscreen pbuffers) cannot change the swap interval; that
    // is no reason to fail.
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
    // glGetString can return null, which must not be assigned to a std::string.
    if (const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION)))
        w->glVersion_ = version;
    w->keepsBackBuffer_ = BackBufferKept(&w->backBufferNote_);
    return w;
}

// The fence goes while its context still exists, and the context goes before the window it draws
// to.
Window::~Window() {
    if (context_) {
        if (frameInFlight_) glDeleteSync(static_cast<GLsync>(frameInFlight_));
        NoteGlContextGone();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void Window::FinishFrameInFlight() {
    if (!frameInFlight_) return;
    const auto sync = static_cast<GLsync>(frameInFlight_);
    constexpr GLuint64 SECOND = 1000000000;
    GLenum waited;
    // The timeout is in nanoseconds, so each wait lasts a second at most and is repeated until the
    // fence signals or the wait fails. The flush bit sends the fence to the driver; an unsent one
    // might never signal.
    do waited = glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, SECOND);
    while (waited == GL_TIMEOUT_EXPIRED);
    glDeleteSync(sync);
    frameInFlight_ = nullptr;
    // A driver that cannot wait for a fence is waited for whole.
    if (waited == GL_WAIT_FAILED) keepInFlight_ = false;
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
    // Swapping an offscreen (pbuffer) surface presents nothing, so the driver
    // is never made to finish a frame: its queued work piles up, about a
    // megabyte a frame on the software rasteriser (a flush alone still grows).
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") != 0) return;
    // Comes before keepInFlight_ is read, because a failed wait turns it off and this frame is
    // then finished whole. It also clears a fence left from before the switch was turned off.
    FinishFrameInFlight();
    if (!keepInFlight_) {
        glFinish();
        return;
    }
    // With frames kept in flight, swap 3 has just waited for frame 2 and now fences frame 3, so
    // one frame at most is unfinished. The flush starts its drawing while the next is made.
    frameInFlight_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
}

}  // namespace mj
