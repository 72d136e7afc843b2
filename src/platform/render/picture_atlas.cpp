/*
 * Packs pictures of limited size onto shared page textures and tells where each one lies. Find
 * returns a known place or has Put make one, but the texels only wait in pending_ until
 * WritePending uploads them, so that has to run before a new place is sampled. Entries hold their
 * pictures weakly and point at their page, which counts them; Sweep drops entries of dead pictures
 * first, then the pages whose count has reached zero.
 */
#include "platform/render/picture_atlas.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/render/gl_api.h"
#include "platform/render/gl_context.h"

namespace mj {
namespace {

// `part` of a picture `w` texels wide, with a one-texel border that repeats
// the part's edge texels.
std::vector<uint8_t> WithBorder(const std::vector<uint8_t>& pixels, int w, const TexelRect& part) {
    // Linear filtering at the part's edge also reads the texel beyond it; the border makes that
    // the same colour instead of a neighbour's. For a part 3 wide, the five output columns read
    // part columns 0, 0, 1, 2, 2.
    const int bw = part.w + 2, bh = part.h + 2;
    std::vector<uint8_t> out(static_cast<size_t>(bw) * bh * 4);
    for (int y = 0; y < bh; ++y) {
        const int sy = part.y + std::clamp(y - 1, 0, part.h - 1);
        for (int x = 0; x < bw; ++x) {
            const int sx = part.x + std::clamp(x - 1, 0, part.w - 1);
            const uint8_t* from = &pixels[(static_cast<size_t>(sy) * w + sx) * 4];
            std::copy(from, from + 4, &out[(static_cast<size_t>(y) * bw + x) * 4]);
        }
    }
    return out;
}

// Leaves the border out: a part 20 wide placed at x = 10 spans 11 / PAGE to 31 / PAGE.
glm::vec4 Interior(glm::ivec2 at, int w, int h) {
    const float p = PictureAtlas::PAGE;
    return {(at.x + 1) / p, (at.y + 1) / p, (at.x + 1 + w) / p, (at.y + 1 + h) / p};
}

void Copy(unsigned texture, glm::ivec2 at, int w, int h, const uint8_t* pixels) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, at.x, at.y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

}  // namespace

// Scales from the held part of the picture to its place on the page. With held 0.25 to 0.75 and uv
// 0.1 to 0.3 across, the factor is 0.4, and 0.5 maps to 0.1 + 0.25 × 0.4 = 0.2. Nothing is
// clamped, so a part reaching past held maps past uv.
glm::vec4 PictureAtlas::Place::Map(glm::vec4 part) const {
    const float ku = (uv.z - uv.x) / (held.z - held.x), kv = (uv.w - uv.y) / (held.w - held.y);
    return {uv.x + (part.x - held.x) * ku, uv.y + (part.y - held.y) * kv,
            uv.x + (part.z - held.x) * ku, uv.y + (part.w - held.y) * kv};
}

PictureAtlas::~PictureAtlas() {
    if (!LiveGlContext()) return;
    for (const auto& page : pages_) glDeleteTextures(1, &page->texture);
}

std::optional<PictureAtlas::Place> PictureAtlas::Find(const std::shared_ptr<Texture>& picture) {
    if (!picture) return std::nullopt;
    if (auto it = entries_.find(picture.get()); it != entries_.end()) {
        if (it->second.picture.lock() == picture)
            return Place{it->second.page->texture, it->second.uv, it->second.held};
        Forget(it);  // a picture that is gone, and a new one at its address
    }
    return Put(picture);
}

std::optional<PictureAtlas::Place> PictureAtlas::Put(const std::shared_ptr<Texture>& picture) {
    const int w = picture->Width(), h = picture->Height();
    if (picture->WrapMode() != Texture::Wrap::ClampToEdge || w <= 0 || h <= 0 || w > LARGEST ||
        h > LARGEST || !LiveGlContext())
        return std::nullopt;
    // No pixels: already drawn from a texture of its own (it stays there), or
    // they do not decode (it draws as missing, as its own upload says).
    TexelRect part = picture->VisibleArea();
    const std::vector<uint8_t> pixels = picture->TakePixels();
    if (pixels.empty()) return std::nullopt;
    if (part.Empty()) part = {0, 0, w, h};  // never drawn; kept whole all the same
    Page* page = nullptr;
    std::optional<glm::ivec2> at;
    // The first page with room wins; a page that has none leaves `at` empty for the next try.
    for (auto& p : pages_)
        if ((at = p->packer.Place(part.w + 2, part.h + 2))) {
            page = p.get();
            break;
        }
    if (!page) {
        page = NewPage();
        // LARGEST must leave room on a new page for a part with its border beside the white
        // square, since `at` is used below without another test.
        at = page->packer.Place(part.w + 2, part.h + 2);
    }
    pending_.push_back({page->texture, *at, part.w + 2, part.h + 2, WithBorder(pixels, w, part)});
    ++page->pictures;
    const glm::vec4 uv = Interior(*at, part.w, part.h);
    // Fractions of the whole picture, not of the page: a part from texel 16 to 48 of 64 holds 0.25
    // to 0.75.
    const glm::vec4 held(float(part.x) / w, float(part.y) / h, float(part.x + part.w) / w,
                         float(part.y + part.h) / h);
    entries_.emplace(picture.get(), Entry{picture, page, uv, held});
    return Place{page->texture, uv, held};
}

PictureAtlas::Page* PictureAtlas::NewPage() {
    auto page = std::make_unique<Page>();
    glGenTextures(1, &page->texture);
    glBindTexture(GL_TEXTURE_2D, page->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Storage without contents: texels are undefined until a pending copy covers them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, PAGE, PAGE, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // 4 × 4 white texels; sampled at its centre it reads pure white.
    const auto at = page->packer.Place(4, 4);
    pending_.push_back({page->texture, *at, 4, 4, std::vector<uint8_t>(4 * 4 * 4, 255)});
    // Both corners are the same point, so a whole quad reads one spot. Two texels in from each
    // side, linear filtering reaches only the white ones.
    page->white = glm::vec4(at->x + 2.0f, at->y + 2.0f, at->x + 2.0f, at->y + 2.0f) / float(PAGE);
    pages_.push_back(std::move(page));
    return pages_.back().get();
}

std::optional<glm::vec4> PictureAtlas::WhiteOn(unsigned page) const {
    for (const auto& p : pages_)
        if (p->texture == page) return p->white;
    return std::nullopt;
}

void PictureAtlas::WritePending() {
    if (pending_.empty()) return;
    if (LiveGlContext())
        for (const Pending& p : pending_) Copy(p.texture, p.at, p.w, p.h, p.pixels.data());
    // Dropped even without a live context, when nothing was copied.
    pending_.clear();
}

// Keeps the page's count in step with its entries; returns the next entry so that Sweep can go on
// while erasing.
PictureAtlas::Entries::iterator PictureAtlas::Forget(Entries::iterator entry) {
    --entry->second.page->pictures;
    return entries_.erase(entry);
}

void PictureAtlas::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.picture.expired() ? Forget(it) : std::next(it);
    const bool live = LiveGlContext() != 0;
    // A count of zero means no entry points at the page any more, so freeing it leaves no dangling
    // pointer. The white square is not counted and does not keep a page alive.
    std::erase_if(pages_, [this, live](const std::unique_ptr<Page>& page) {
        if (page->pictures > 0) return false;
        // Texels on their way to a page that goes would land on a texture
        // that no longer exists.
        std::erase_if(pending_, [&](const Pending& p) { return p.texture == page->texture; });
        if (live) glDeleteTextures(1, &page->texture);
        return true;
    });
}

}  // namespace mj
