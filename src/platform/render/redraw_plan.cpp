#include "platform/render/redraw_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mj {
namespace {

// The pixels a union of two draws that neither needs.
long Waste(const PixelBox& a, const PixelBox& b) {
    return Union(a, b).Area() - a.Area() - b.Area() + Intersection(a, b).Area();
}

// `from` less `cut`: up to four boxes, the bands below and above `cut` and
// the parts beside it between them.
void AddUncut(const PixelBox& from, const PixelBox& cut, std::vector<PixelBox>& out) {
    const PixelBox in = Intersection(from, cut);
    if (in.Area() == 0) {
        out.push_back(from);
        return;
    }
    if (in.y > from.y) out.push_back({from.x, from.y, from.w, in.y - from.y});
    if (from.y + from.h > in.y + in.h)
        out.push_back({from.x, in.y + in.h, from.w, from.y + from.h - in.y - in.h});
    if (in.x > from.x) out.push_back({from.x, in.y, in.x - from.x, in.h});
    if (from.x + from.w > in.x + in.w)
        out.push_back({in.x + in.w, in.y, from.x + from.w - in.x - in.w, in.h});
}

// Of two boxes that overlap the second loses what the first covers, until
// none do (less overlap each time): the same pixels, each in one box. False
// when they become more than `most` boxes.
bool CutApart(std::vector<PixelBox>& boxes, size_t most) {
    for (bool cut = true; cut;) {
        cut = false;
        for (size_t i = 0; i < boxes.size() && !cut; ++i)
            for (size_t j = i + 1; j < boxes.size() && !cut; ++j)
                if (Intersection(boxes[i], boxes[j]).Area() > 0) {
                    const PixelBox by = boxes[i], from = boxes[j];
                    boxes.erase(boxes.begin() + std::ptrdiff_t(j));
                    AddUncut(from, by, boxes);
                    cut = true;
                }
        if (boxes.size() > most) return false;
    }
    return true;
}

// The first two boxes in order whose union wastes little become it, until
// none do. Play changes some 700 areas a frame, so the scan does not start
// over after each join: a join grows one box and drops another, and of the
// pairs before the grown box's row only those with it can have become
// cheap; every other pair there was found dear already.
void JoinCheap(std::vector<PixelBox>& boxes) {
    const auto cheap = [&](size_t i, size_t j) {
        return Waste(boxes[i], boxes[j]) <= RedrawPlan::JOIN_SLACK;
    };
    size_t grown = 0;  // rows before it were looked at, all but their pair with it
    for (bool first = true;; first = false) {
        size_t bi = SIZE_MAX, bj = 0;
        for (size_t a = 0; !first && a < grown && bi == SIZE_MAX; ++a)
            if (cheap(a, grown)) bi = a, bj = grown;
        for (size_t i = grown; i < boxes.size() && bi == SIZE_MAX; ++i)
            for (size_t j = i + 1; j < boxes.size() && bi == SIZE_MAX; ++j)
                if (cheap(i, j)) bi = i, bj = j;
        if (bi == SIZE_MAX) return;
        boxes[bi] = Union(boxes[bi], boxes[bj]);
        boxes.erase(boxes.begin() + std::ptrdiff_t(bj));
        grown = bi;
    }
}

// Until no two boxes share a pixel (a pass drawn twice over a pixel would
// blend twice): first two whose union wastes little become it, until none
// do (a box fewer each time), then of two that still overlap the second
// loses what the first covers (less overlap each time). False when the
// boxes grow past all measure.
bool Separate(std::vector<PixelBox>& boxes) {
    constexpr size_t PAST_MEASURE = 64;
    JoinCheap(boxes);
    return CutApart(boxes, PAST_MEASURE);
}

// The two boxes whose union wastes least become it.
void JoinClosest(std::vector<PixelBox>& boxes) {
    size_t bi = 0, bj = 1;
    long best = Waste(boxes[0], boxes[1]);
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (const long w = Waste(boxes[i], boxes[j]); w < best) {
                best = w;
                bi = i;
                bj = j;
            }
    boxes[bi] = Union(boxes[bi], boxes[bj]);
    boxes.erase(boxes.begin() + std::ptrdiff_t(bj));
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
        if (x1 > x0 && bottom > top)
            plan.boxes.push_back({x0, window.y - bottom, x1 - x0, bottom - top});
    }
    if (plan.boxes.empty()) return plan;
    // Each round a box fewer, before the cuts; a few rounds settle it.
    constexpr int ROUNDS = 64;
    bool apart = !joinAll && Separate(plan.boxes);
    for (int round = 0;
         apart && round < ROUNDS && plan.boxes.size() > size_t(RedrawPlan::MAX_BOXES); ++round) {
        JoinClosest(plan.boxes);
        apart = Separate(plan.boxes);
    }
    apart = apart && plan.boxes.size() <= size_t(RedrawPlan::MAX_BOXES);
    if (!apart) {
        PixelBox all = plan.boxes.front();
        for (const PixelBox& b : plan.boxes) all = Union(all, b);
        plan.boxes = {all};
    }
    long area = 0;
    for (const PixelBox& b : plan.boxes) area += b.Area();
    if (double(area) >= RedrawPlan::WHOLE_SHARE * double(window.x) * double(window.y)) {
        plan.whole = true;
        plan.boxes.clear();
    }
    return plan;
}

// Where a mesh can land on the screen: its bounds' corners projected, in
// window pixels from the top-left, cut to its camera's rectangle, with room
// to spare each side for a 3D pass drawn at a quarter of the window's
// pixels and stretched over it (a scene pixel rounded one way, and the
// stretch's filter reaching one scene pixel further: 2 × 4 window pixels).
// None when a corner is not in front of the camera (it may reach anywhere).
std::optional<PixelRect> MeshFootprint(const Bounds& b, const glm::mat4& world,
                                       const CameraParams& camera, int screenH) {
    if (camera.rect.w <= 0.0f || camera.rect.h <= 0.0f) return std::nullopt;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 p = WorldToScreen(camera, glm::vec3(world * glm::vec4(b.Corner(i), 1.0f)));
        if (!(p.z >= camera.nearZ) || !std::isfinite(p.x) || !std::isfinite(p.y))
            return std::nullopt;
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, float(screenH) - p.y);
        y1 = std::max(y1, float(screenH) - p.y);
    }
    constexpr float SPARE = 8.0f;
    const PixelRect& view = camera.rect;
    const float viewTop = float(screenH) - view.y - view.h;
    x0 = std::max(x0, view.x) - SPARE;
    x1 = std::min(x1, view.x + view.w) + SPARE;
    y0 = std::max(y0, viewTop) - SPARE;
    y1 = std::min(y1, viewTop + view.h) + SPARE;
    if (x1 <= x0 || y1 <= y0) return PixelRect{};  // wholly outside its camera's view
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

std::optional<RedrawMode> ParseRedrawMode(std::string_view text) {
    if (text == "boxes") return RedrawMode::Boxes;
    if (text == "union") return RedrawMode::Union;
    if (text == "whole") return RedrawMode::Whole;
    return std::nullopt;
}

PixelBox SceneBox(const PixelBox& box, glm::ivec2 window, glm::ivec2 scene) {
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

std::vector<PixelBox> SceneBoxes(std::span<const PixelBox> boxes, glm::ivec2 window,
                                 glm::ivec2 scene) {
    std::vector<PixelBox> out;
    for (const PixelBox& box : boxes)
        if (const PixelBox b = SceneBox(box, window, scene); !b.Empty()) out.push_back(b);
    // Window boxes apart can still share scene pixels through their margins.
    CutApart(out, SIZE_MAX);
    return out;
}

}  // namespace mj
