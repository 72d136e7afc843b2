#include "platform/render/window.h"

#include <SDL.h>

#include <cstring>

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
            w->depth_ = SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits) == 0 && depthBits > 0;
            break;
        }
        Log(std::string("window: no ") + request.name + " context: " + SDL_GetError());
        SDL_DestroyWindow(w->window_);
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
    if (const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION)))
        w->glVersion_ = version;
    return w;
}

Window::~Window() {
    if (context_) {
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

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
    // Swapping an offscreen (pbuffer) surface presents nothing, so the driver
    // is never made to finish the frame: its queued work piles up, about a
    // megabyte a frame on the software rasteriser (a flush alone still grows).
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "offscreen") == 0) glFinish();
}

}  // namespace mj
