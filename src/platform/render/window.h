#pragma once
// The game's one window and its OpenGL context. Create() asks for OpenGL 3.3
// core and falls back to OpenGL ES 3.0; it works with a display (X11,
// Wayland), under Xvfb and with SDL_VIDEODRIVER=offscreen (EGL pbuffer, no
// display at all). On failure it logs why and returns none.
//
// The context is current on the calling thread from Create() until the
// window is destroyed. Destroy the renderer and drop GL-backed assets'
// uploads before the window if you can; assets that outlive it simply forget
// their GL names (see gl_context.h). SDL's event queue is not read here.
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace mj {

struct WindowConfig {
    std::string title = "mojitoss";
    int width = 640;  // in screen coordinates; the drawable may be larger (high DPI)
    int height = 960;
    // Where the window's top-left goes, in screen coordinates; none: centred.
    std::optional<glm::ivec2> position;
    bool resizable = true;
    bool fullscreen = false;  // desktop fullscreen, never a mode switch
    bool vsync = true;
    // Ask for OpenGL ES 3.0 straight away (phones, and to exercise the ES path here).
    bool gles = false;
    // A depth buffer for the window itself. The renderer draws its 3D pass
    // into a framebuffer of its own and needs none (about 8 MB at 1080 ×
    // 1920); only its fallback draws depth-tested into the window.
    bool depth = true;
};

class Window {
  public:
    static std::unique_ptr<Window> Create(const WindowConfig& config);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Size of the framebuffer in pixels (what GL draws into).
    glm::ivec2 DrawableSize() const;
    void SwapBuffers();
    // On an offscreen surface, whose swap presents nothing and so never waits
    // for the driver: whether a swap leaves its frame drawing while the next
    // is made, waiting only for the one before (one frame in flight, which
    // holds a second frame's worth of the driver's memory), or finishes its
    // frame whole. Whole by default.
    void KeepFrameInFlight(bool keep) { keepInFlight_ = keep; }
    // Waits for the frame left in flight, if there is one; the next swap
    // then has none to wait for.
    void FinishFrameInFlight();
    bool FrameInFlight() const { return frameInFlight_ != nullptr; }

    // True when the context is OpenGL ES (the desktop core profile was refused).
    bool IsGles() const { return gles_; }
    // Whether the window's framebuffer has a depth buffer.
    bool HasDepth() const { return depth_; }
    // Whether the back buffer still holds the last frame after a swap, so a
    // frame can draw only what changed straight into it: an EGL surface
    // that preserves it (or is a pbuffer, whose swap does nothing). GLX has
    // no such promise, nor has WebGL without preserveDrawingBuffer.
    bool KeepsBackBuffer() const { return keepsBackBuffer_; }
    // Why, in a few words.
    const std::string& BackBufferNote() const { return backBufferNote_; }
    // e.g. "4.5 (Core Profile) Mesa 22.3.6".
    const std::string& GlVersion() const { return glVersion_; }
    SDL_Window* Handle() const { return window_; }

  private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool gles_ = false;
    bool depth_ = false;
    bool keepsBackBuffer_ = false;
    std::string backBufferNote_;
    std::string glVersion_;
    bool keepInFlight_ = false;
    // An offscreen surface's last swapped frame, still being drawn (a GLsync).
    void* frameInFlight_ = nullptr;
};

}  // namespace mj
