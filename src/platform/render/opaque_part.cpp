#include "platform/render/opaque_part.h"

#include <algorithm>
#include <cmath>

#include "platform/render/visible_area.h"

namespace mj {

std::optional<Edges> OpaquePart(const PixelRect& rect, glm::vec4 uv, glm::ivec2 size,
                                std::span<const TexelRect> opaque, const Edges& within) {
    std::optional<Edges> best;
    for (const TexelRect& r : opaque) {
        // Never touching the picture's edge, so VisiblePart keeps every side
        // where the texels put it.
        const int x0 = std::max(r.x, 0) + 1, y0 = std::max(r.y, 0) + 1;
        const int x1 = std::min(r.x + r.w, size.x) - 1, y1 = std::min(r.y + r.h, size.y) - 1;
        if (x1 <= x0 || y1 <= y0) continue;
        const auto part = VisiblePart(rect, uv, size, {x0, y0, x1 - x0, y1 - y0});
        if (!part) continue;
        // Each texel given up leaves half a texel to spare: far more than
        // the rounding of the mapping, which must not cost a whole pixel.
        constexpr float NOISE = 1.0f / 64.0f;
        const Edges in{std::max(std::ceil(part->x - NOISE), std::ceil(within.x0)),
                       std::max(std::ceil(part->y - NOISE), std::ceil(within.y0)),
                       std::min(std::floor(part->x + part->w + NOISE), std::floor(within.x1)),
                       std::min(std::floor(part->y + part->h + NOISE), std::floor(within.y1))};
        if (in.x1 <= in.x0 || in.y1 <= in.y0 || in.Area() < LEAST_OPAQUE_PART) continue;
        if (!best || in.Area() > best->Area()) best = in;
    }
    return best;
}

std::vector<PicturePiece> OpaqueParts(const PixelRect& rect, glm::vec4 uv, glm::ivec2 size,
                                      std::span<const TexelRect> opaque, const Edges& within) {
    std::vector<PicturePiece> middles, rims;
    // What is still to cut: a middle found in one of them leaves its rim.
    std::vector<Edges> open{within};
    while (!open.empty()) {
        const Edges piece = open.back();
        open.pop_back();
        auto middle = middles.size() < MOST_MIDDLES && !opaque.empty()
                          ? OpaquePart(rect, uv, size, opaque, piece)
                          : std::nullopt;
        // A further middle cuts a rim that is already a piece of its own
        // into as many as five: it must hide that much more to pay for them.
        if (middle && !middles.empty() && middle->Area() < LEAST_FURTHER_PART) middle.reset();
        if (!middle) {
            rims.push_back({piece, false});
            continue;
        }
        middles.push_back({*middle, true});
        std::array<Edges, 4> rim;
        const int n = AroundHole(piece, *middle, rim);
        // Taken in their order: the bands above and below, then the sides.
        for (int i = n; i-- > 0;) open.push_back(rim[size_t(i)]);
    }
    middles.insert(middles.end(), rims.begin(), rims.end());
    return middles;
}

int AroundHole(const Edges& from, const Edges& hole, std::array<Edges, 4>& out) {
    int n = 0;
    auto add = [&](float x0, float y0, float x1, float y1) {
        if (x1 > x0 && y1 > y0) out[size_t(n++)] = {x0, y0, x1, y1};
    };
    add(from.x0, from.y0, from.x1, hole.y0);
    add(from.x0, hole.y1, from.x1, from.y1);
    add(from.x0, hole.y0, hole.x0, hole.y1);
    add(hole.x1, hole.y0, from.x1, hole.y1);
    return n;
}

std::vector<Edges> Holes(const Edges& area, std::span<const PixelRect> covers) {
    std::vector<Edges> holes, bands;
    for (const PixelRect& c : covers) {
        const Edges h{std::max(std::ceil(c.x), area.x0), std::max(std::ceil(c.y), area.y0),
                      std::min(std::floor(c.x + c.w), area.x1),
                      std::min(std::floor(c.y + c.h), area.y1)};
        if (h.x1 <= h.x0 || h.y1 <= h.y0) continue;
        const bool wide = h.x0 <= area.x0 && h.x1 >= area.x1;
        const bool tall = h.y0 <= area.y0 && h.y1 >= area.y1;
        const bool band = (wide && (h.y0 <= area.y0 || h.y1 >= area.y1)) ||
                          (tall && (h.x0 <= area.x0 || h.x1 >= area.x1));
        if (band)
            bands.push_back(h);
        else if (h.Area() >= LEAST_OPAQUE_PART)
            holes.push_back(h);
    }
    std::stable_sort(holes.begin(), holes.end(),
                     [](const Edges& a, const Edges& b) { return a.Area() > b.Area(); });
    if (holes.size() > MOST_HOLES) holes.resize(MOST_HOLES);
    holes.insert(holes.begin(), bands.begin(), bands.end());
    return holes;
}

std::vector<Edges> Around(const Edges& area, std::span<const Edges> holes) {
    std::vector<Edges> pieces{area}, next;
    for (const Edges& hole : holes) {
        next.clear();
        for (const Edges& p : pieces) {
            const Edges in{std::max(p.x0, hole.x0), std::max(p.y0, hole.y0),
                           std::min(p.x1, hole.x1), std::min(p.y1, hole.y1)};
            if (in.x1 <= in.x0 || in.y1 <= in.y0) {
                next.push_back(p);
                continue;
            }
            std::array<Edges, 4> rim;
            const int n = AroundHole(p, in, rim);
            next.insert(next.end(), rim.begin(), rim.begin() + n);
        }
        pieces.swap(next);
    }
    return pieces;
}

std::vector<Edges> Uncovered(const Edges& area, std::span<const PixelRect> covers) {
    return Around(area, Holes(area, covers));
}

}  // namespace mj
