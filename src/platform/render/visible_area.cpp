#include "platform/render/visible_area.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace mj {
namespace {

// Past a picture's edge the edge texels repeat: a side that reaches it
// reaches as far as any rect can go.
constexpr float ENDLESS = 1e9f;

// Narrows [*a, *b], a span of the screen along one axis whose start shows
// picture coordinate `from` and whose end (`length` on) shows `to`, to where
// it shows coordinates lo to hi. False when nothing of it is left.
bool Narrow(float start, float length, float from, float to, float lo, float hi, float* a,
            float* b) {
    if (from == to) return from >= lo && from <= hi;  // one line of texels, stretched
    float p = start + (lo - from) / (to - from) * length;
    float q = start + (hi - from) / (to - from) * length;
    if (p > q) std::swap(p, q);
    *a = std::max(*a, p);
    *b = std::min(*b, q);
    return *a < *b;
}

}  // namespace

namespace {

// A band of fully transparent rows or columns this wide is cut at: the
// texel each piece keeps beside it leaves at least two undrawn.
constexpr int MIN_GAP = 4;
// Cut at most this many times over.
constexpr int DEPTH = 3;
static_assert(1 << DEPTH == MAX_PIECES);

// The longest run of zeros in values[from..to), as (start, length).
std::pair<int, int> LongestGap(const std::vector<uint8_t>& values, int from, int to) {
    std::pair<int, int> best{0, 0};
    for (int i = from; i < to;) {
        if (values[std::size_t(i)]) {
            ++i;
            continue;
        }
        int j = i;
        while (j < to && !values[std::size_t(j)]) ++j;
        if (j - i > best.second) best = {i, j - i};
        i = j;
    }
    return best;
}

struct Cutter {
    int width, height;
    const std::vector<uint8_t>& rgba;
    std::vector<TexelRect> pieces;

    // The showing texels of region `r`, cut again `depth` more times at most.
    void Cut(TexelRect r, int depth) {
        // Whether each row and each column of r holds a texel that shows:
        // one pass of plain loops the compiler makes wide.
        std::vector<uint8_t> rows(std::size_t(r.h), 0), cols(std::size_t(r.w), 0);
        uint8_t* __restrict col = cols.data();
        for (int y = 0; y < r.h; ++y) {
            const uint8_t* __restrict alpha =
                rgba.data() + (std::size_t(r.y + y) * std::size_t(width) + std::size_t(r.x)) * 4 +
                3;
            uint8_t any = 0;
            for (int x = 0; x < r.w; ++x) {
                const uint8_t a = alpha[std::size_t(x) * 4];
                any |= a;
                col[x] |= a;
            }
            rows[std::size_t(y)] = any;
        }
        int y0 = 0, y1 = r.h - 1, x0 = 0, x1 = r.w - 1;
        while (y0 <= y1 && !rows[std::size_t(y0)]) ++y0;
        if (y0 > y1) return;
        while (!rows[std::size_t(y1)]) --y1;
        while (!cols[std::size_t(x0)]) ++x0;
        while (!cols[std::size_t(x1)]) --x1;
        if (depth > 0) {
            const auto across = LongestGap(rows, y0, y1), along = LongestGap(cols, x0, x1);
            if (std::max(across.second, along.second) >= MIN_GAP) {
                if (across.second >= along.second) {
                    const int at = r.y + across.first;
                    Cut({r.x + x0, r.y + y0, x1 - x0 + 1, at - r.y - y0}, depth - 1);
                    Cut({r.x + x0, at + across.second, x1 - x0 + 1,
                         r.y + y1 + 1 - at - across.second},
                        depth - 1);
                } else {
                    const int at = r.x + along.first;
                    Cut({r.x + x0, r.y + y0, at - r.x - x0, y1 - y0 + 1}, depth - 1);
                    Cut({at + along.second, r.y + y0, r.x + x1 + 1 - at - along.second,
                         y1 - y0 + 1},
                        depth - 1);
                }
                return;
            }
        }
        const int left = std::max(r.x + x0 - 1, 0), bottom = std::max(r.y + y0 - 1, 0);
        const int right = std::min(r.x + x1 + 1, width - 1),
                  top = std::min(r.y + y1 + 1, height - 1);
        pieces.push_back({left, bottom, right - left + 1, top - bottom + 1});
    }
};

}  // namespace

std::vector<TexelRect> VisiblePieces(int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0) return {};
    if (rgba.size() != std::size_t(width) * std::size_t(height) * 4) return {{0, 0, width, height}};
    Cutter cutter{width, height, rgba, {}};
    cutter.Cut({0, 0, width, height}, DEPTH);
    return std::move(cutter.pieces);
}

TexelRect Enclosing(const std::vector<TexelRect>& pieces) {
    if (pieces.empty()) return {};
    int x0 = pieces[0].x, y0 = pieces[0].y, x1 = x0 + pieces[0].w, y1 = y0 + pieces[0].h;
    for (const TexelRect& p : pieces) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x + p.w);
        y1 = std::max(y1, p.y + p.h);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

std::optional<PixelRect> VisiblePart(const PixelRect& rect, glm::vec4 uv, glm::ivec2 size,
                                     const TexelRect& visible) {
    if (visible.Empty() || size.x <= 0 || size.y <= 0) return std::nullopt;
    const float W = float(size.x), H = float(size.y);
    const float u0 = visible.x == 0 ? -ENDLESS : visible.x / W;
    const float u1 = visible.x + visible.w >= size.x ? ENDLESS : (visible.x + visible.w) / W;
    const float v0 = visible.y == 0 ? -ENDLESS : visible.y / H;
    const float v1 = visible.y + visible.h >= size.y ? ENDLESS : (visible.y + visible.h) / H;
    float x0 = rect.x, x1 = rect.x + rect.w, y0 = rect.y, y1 = rect.y + rect.h;
    // The rect's top edge shows the part's top, v1; its bottom shows v0.
    if (!Narrow(rect.x, rect.w, uv.x, uv.z, u0, u1, &x0, &x1) ||
        !Narrow(rect.y, rect.h, uv.w, uv.y, v0, v1, &y0, &y1))
        return std::nullopt;
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace mj
