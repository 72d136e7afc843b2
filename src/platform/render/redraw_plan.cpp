#include "platform/render/redraw_plan.h"

#include <algorithm>
#include <cmath>

namespace mj {
namespace {

ScissorBox Union(const ScissorBox& a, const ScissorBox& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const ScissorBox& a, const ScissorBox& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Joins boxes that overlap (a pass drawn twice over a pixel would blend
// twice) or whose union costs little more than both, until none do.
void JoinNear(std::vector<ScissorBox>& boxes) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < boxes.size() && !joined; ++i)
            for (size_t j = i + 1; j < boxes.size() && !joined; ++j) {
                const ScissorBox both = Union(boxes[i], boxes[j]);
                if (!Overlap(boxes[i], boxes[j]) &&
                    both.Area() > boxes[i].Area() + boxes[j].Area() + RedrawPlan::JOIN_SLACK)
                    continue;
                boxes[i] = both;
                boxes.erase(boxes.begin() + std::ptrdiff_t(j));
                joined = true;
            }
    }
}

}  // namespace

RedrawPlan PlanRedraw(std::span<const PixelRect> areas, glm::ivec2 window, bool joinAll) {
    RedrawPlan plan;
    if (areas.empty() || window.x <= 0 || window.y <= 0) return plan;
    plan.whole = false;
    for (const PixelRect& a : areas) {
        // Every pixel whose centre the area reaches; the next one out has
        // its centre half a pixel past the edge, far beyond any rounding.
        const int x0 = std::max(0, int(std::floor(a.x)));
        const int x1 = std::min(window.x, int(std::ceil(a.x + a.w)));
        const int top = std::max(0, int(std::floor(a.y)));
        const int bottom = std::min(window.y, int(std::ceil(a.y + a.h)));
        if (x1 > x0 && bottom > top) plan.boxes.push_back({x0, window.y - bottom, x1 - x0, bottom - top});
    }
    if (plan.boxes.empty()) return plan;
    JoinNear(plan.boxes);
    if (joinAll || plan.boxes.size() > size_t(RedrawPlan::MAX_BOXES)) {
        ScissorBox all = plan.boxes.front();
        for (const ScissorBox& b : plan.boxes) all = Union(all, b);
        plan.boxes = {all};
    }
    long area = 0;
    for (const ScissorBox& b : plan.boxes) area += b.Area();
    if (double(area) >= RedrawPlan::WHOLE_SHARE * double(window.x) * double(window.y)) {
        plan.whole = true;
        plan.boxes.clear();
    }
    return plan;
}

ScissorBox SceneBox(const ScissorBox& box, glm::ivec2 window, glm::ivec2 scene) {
    if (scene == window) return box;
    // The stretch's filter reads one scene pixel beyond the one under a
    // window pixel's centre; one more for rounding.
    constexpr int MARGIN = 2;
    const double kx = double(scene.x) / double(std::max(window.x, 1));
    const double ky = double(scene.y) / double(std::max(window.y, 1));
    const int x0 = std::max(0, int(std::floor(box.x * kx)) - MARGIN);
    const int y0 = std::max(0, int(std::floor(box.y * ky)) - MARGIN);
    const int x1 = std::min(scene.x, int(std::ceil((box.x + box.w) * kx)) + MARGIN);
    const int y1 = std::min(scene.y, int(std::ceil((box.y + box.h) * ky)) + MARGIN);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace mj
