#include "platform/render/scene_layout.h"

#include <algorithm>
#include <cmath>

namespace mj {

PixelBox SceneViewport(const PixelRect& rect, glm::ivec2 windowSize, glm::ivec2 sceneSize) {
    if (rect.w <= 0.0f || rect.h <= 0.0f) return {0, 0, sceneSize.x, sceneSize.y};
    PixelRect r = rect;
    if (sceneSize != windowSize) {
        const glm::vec2 k = glm::vec2(sceneSize) / glm::vec2(glm::max(windowSize, 1));
        r = {r.x * k.x, r.y * k.y, r.w * k.x, r.h * k.y};
    }
    return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
            static_cast<int>(std::lround(r.w)), static_cast<int>(std::lround(r.h))};
}

namespace {

// The window pixels [first, last) along one axis whose centres, scaled into
// the scene, fall within `margin` texels of the viewport [v0, v1).
void Reach(int v0, int v1, int window, int scene, double margin, int& first, int& last) {
    const double k = double(window) / std::max(scene, 1);
    first = std::clamp(static_cast<int>(std::floor((v0 - margin) * k)), 0, window);
    last = std::clamp(static_cast<int>(std::ceil((v1 + margin) * k)), 0, window);
}

}  // namespace

SceneLayout LayScene(std::span<const PixelBox> viewports, glm::ivec2 windowSize,
                     glm::ivec2 sceneSize) {
    SceneLayout out;
    const PixelBox window{0, 0, windowSize.x, windowSize.y};
    // Smooth scaling blends each pixel from the texels round its centre, so
    // a pixel up to a texel outside a viewport may still show some of it;
    // pixel for pixel nothing is blended in from outside.
    const double margin = sceneSize == windowSize ? 0.0 : 1.0;
    int x0 = windowSize.x, y0 = windowSize.y, x1 = 0, y1 = 0;
    for (const PixelBox& v : viewports) {
        if (v.Empty()) continue;
        int a, b;
        Reach(v.x, v.x + v.w, windowSize.x, sceneSize.x, margin, a, b);
        x0 = std::min(x0, a);
        x1 = std::max(x1, b);
        Reach(v.y, v.y + v.h, windowSize.y, sceneSize.y, margin, a, b);
        y0 = std::min(y0, a);
        y1 = std::max(y1, b);
    }
    if (x0 >= x1 || y0 >= y1) {
        if (!window.Empty()) out.bars.push_back(window);
        return out;
    }
    out.scene = {x0, y0, x1 - x0, y1 - y0};
    const PixelBox around[] = {{0, 0, windowSize.x, y0},
                               {0, y1, windowSize.x, windowSize.y - y1},
                               {0, y0, x0, y1 - y0},
                               {x1, y0, windowSize.x - x1, y1 - y0}};
    for (const PixelBox& bar : around)
        if (!bar.Empty()) out.bars.push_back(bar);
    return out;
}

}  // namespace mj
