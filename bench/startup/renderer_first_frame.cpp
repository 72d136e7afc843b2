// The renderer's share of start-up: Window::Create, Renderer::Create (its
// program, from the program cache when an earlier run left it there), one
// lit box and one GUI picture drawn, presented. Exits after the first
// present with MOJITOSS_EXIT_AFTER_FIRST_FRAME=1, otherwise draws until the
// window is closed. Prints, after each stage, the time since main, the peak
// RSS and what is resident now (heap and mapped files) to stderr.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/gl_renderer.h"
#include "platform/render/shapes.h"
#include "platform/render/window.h"

namespace {

// The kernel's own counts: the peak resident set so far, and what is
// resident now split into heap (anonymous) and mapped files (mostly the
// driver's libraries).
struct Memory {
    long peakKb = -1, anonKb = -1, fileKb = -1;
};

Memory ReadMemory() {
    Memory m;
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return m;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        std::sscanf(line, "VmHWM: %ld kB", &m.peakKb);
        std::sscanf(line, "RssAnon: %ld kB", &m.anonKb);
        std::sscanf(line, "RssFile: %ld kB", &m.fileKb);
    }
    std::fclose(f);
    return m;
}

void Stage(const char* name, std::chrono::steady_clock::time_point start) {
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
    const Memory m = ReadMemory();
    std::fprintf(stderr,
                 "renderer: %-22s %6.1f ms  peak RSS %6.1f MB (now: heap %5.1f, files %5.1f)\n",
                 name, ms.count(), m.peakKb / 1024.0, m.anonKb / 1024.0, m.fileKb / 1024.0);
}

}  // namespace

int main(int, char**) {
    const auto start = std::chrono::steady_clock::now();
    const char* exitFlag = std::getenv("MOJITOSS_EXIT_AFTER_FIRST_FRAME");
    const bool exitAfterFirst = exitFlag && std::strcmp(exitFlag, "1") == 0;
    mj::WindowConfig config;
    config.title = "renderer start-up";
    Stage("main", start);
    auto window = mj::Window::Create(config);
    if (!window) return 1;
    Stage("window and context", start);
    auto renderer = mj::Renderer::Create(*window);
    if (!renderer) return 1;
    Stage("shaders built", start);

    const auto box = mj::MakeBox();
    mj::ImageRgba pixels{64, 64, std::vector<uint8_t>(64 * 64 * 4, 200)};
    const auto picture = std::make_shared<mj::Picture>(std::move(pixels));
    mj::CameraParams camera;
    camera.aspect = 2.0f / 3.0f;
    camera.world = glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 4.0f});
    const glm::ivec2 size = window->DrawableSize();
    camera.rect = {0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
    const mj::Material material;

    bool first = true;
    for (bool running = true; running;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        renderer->BeginFrame({0.1f, 0.3f, 0.5f, 1.0f});
        const float t =
            std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
        const glm::mat4 world = glm::rotate(glm::mat4(1.0f), t, {0.3f, 1.0f, 0.0f});
        renderer->DrawMesh(box, world, std::span(&material, 1), camera);
        renderer->DrawPicture(picture, {16, 16, 128, 128}, std::nullopt, {1, 1, 1, 1});
        renderer->EndFrame();
        window->SwapBuffers();
        if (first) {
            Stage("first frame presented", start);
            first = false;
            if (exitAfterFirst) running = false;
        }
    }
    return 0;
}
