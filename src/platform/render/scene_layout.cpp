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

// The texels [first, last) along one axis that window pixels outside
// [a0, a1) never read, with `k` texels a window pixel. A pixel's centre
// x + 0.5 samples at (x + 0.5) * k, between the texels floor(that - 0.5)
// and the next (nearest sampling takes one of them); further pixels read
// further texels, so only the two beside the cover matter.
void Unread(double a0, double a1, double k, int& first, int& last) {
    constexpr int ROUNDING = 1;
    first = static_cast<int>(std::floor((a0 - 0.5) * k - 0.5)) + 2 + ROUNDING;
    last = static_cast<int>(std::floor((a1 + 0.5) * k - 0.5)) - ROUNDING;
}

}  // namespace

std::vector<PixelBox> HiddenScene(std::span<const Edges> covers, glm::ivec2 windowSize,
                                  glm::ivec2 sceneSize) {
    std::vector<PixelBox> out;
    if (windowSize.x <= 0 || windowSize.y <= 0) return out;
    const double kx = double(sceneSize.x) / windowSize.x;
    const double ky = double(sceneSize.y) / windowSize.y;
    for (const Edges& c : covers) {
        int x0, x1, y0, y1;
        Unread(c.x0, c.x1, kx, x0, x1);
        // GL's rows run from the bottom.
        Unread(windowSize.y - c.y1, windowSize.y - c.y0, ky, y0, y1);
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, sceneSize.x);
        y1 = std::min(y1, sceneSize.y);
        if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    return out;
}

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
