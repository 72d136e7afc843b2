/*
 * Records a frame's draw calls so that they can be replayed and compared with another frame's.
 * Begin() empties the record, AddMesh() and AddPicture() append calls in drawing order, and
 * DrawInto() plays them to a renderer. ChangeFrom() sets this record against the shown one: calls
 * shared at both ends of the lists are passed over, the rest become screen rectangles, and mesh
 * changes beneath opaque parts of pictures are cut away. Where the scene cannot be compared piece
 * by piece it asks for the whole frame, naming at most the areas that stay the same.
 */
#include "platform/render/frame_record.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/render/redraw_plan.h"

namespace mj {
namespace {

// What a picture draw covers after its clip; empty when nothing.
PixelRect Covered(const PixelRect& rect, const std::optional<PixelRect>& clip) {
    float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.w, y1 = rect.y + rect.h;
    if (clip) {
        x0 = std::max(x0, clip->x);
        y0 = std::max(y0, clip->y);
        x1 = std::min(x1, clip->x + clip->w);
        y1 = std::min(y1, clip->y + clip->h);
    }
    // A clip that misses the rectangle leaves the edges crossed, which would give a negative size;
    // the empty rectangle returned instead is what AddPictureChanges() tests for.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// How many calls two lists share at their start and, of the rest, at
// their end: between them lies what differs.
template <class Same>
std::pair<size_t, size_t> SharedEnds(size_t mine, size_t theirs, Same same) {
    // For A B C D against A X C D this gives front 1 and back 2, leaving only B and X to compare.
    size_t front = 0;
    while (front < mine && front < theirs && same(front, front)) ++front;
    size_t back = 0;
    // The back count may use only what the front count left, or a call could be counted twice. For
    // A A against A A A the front takes 2 and the back 0, so one call of theirs is left over;
    // without the limit the callers' subtraction would wrap below zero.
    while (back < mine - front && back < theirs - front && same(mine - 1 - back, theirs - 1 - back))
        ++back;
    return {front, back};
}

// What of `area` `cover` leaves showing: up to four pieces, the bands
// above and below it and the parts left and right of it between them.
void AddUncovered(const PixelRect& area, const PixelRect& cover, std::vector<PixelRect>& out) {
    const float ax1 = area.x + area.w, ay1 = area.y + area.h;
    const float cx0 = std::max(area.x, cover.x), cx1 = std::min(ax1, cover.x + cover.w);
    const float cy0 = std::max(area.y, cover.y), cy1 = std::min(ay1, cover.y + cover.h);
    // No overlap, or only a shared edge: the area stays in one piece.
    if (cx1 <= cx0 || cy1 <= cy0) {
        out.push_back(area);
        return;
    }
    // The bands take the area's full width and the side parts only the height between them, so the
    // pieces never overlap. A 10x10 area at 0,0 with a 4x4 cover at 2,3 gives bands of 10x3 at 0,0
    // and 10x3 at 0,7, then 2x4 at 0,3 and 4x4 at 6,3: 84 of the 100 pixels.
    if (cy0 > area.y) out.push_back({area.x, area.y, area.w, cy0 - area.y});
    if (ay1 > cy1) out.push_back({area.x, cy1, area.w, ay1 - cy1});
    if (cx0 > area.x) out.push_back({area.x, cy0, cx0 - area.x, cy1 - cy0});
    if (ax1 > cx1) out.push_back({cx1, cy0, ax1 - cx1, cy1 - cy0});
}

}  // namespace

// The material fields say only which of the frame's copies belong to the call, not what those
// hold, so SameMesh() compares the copies as well. The bounds are left out.
bool FrameRecord::MeshCall::operator==(const MeshCall& other) const {
    return mesh == other.mesh && world == other.world && firstMaterial == other.firstMaterial &&
           materialCount == other.materialCount && camera == other.camera &&
           backdrop == other.backdrop;
}

// The size, opaque areas and edge rule are left out: AddPicture() takes them from the picture
// itself.
bool FrameRecord::PictureCall::operator==(const PictureCall& other) const {
    return picture == other.picture && rect == other.rect && clip == other.clip &&
           color == other.color && uv == other.uv;
}

template <class T>
FrameRecord::Handle<T> FrameRecord::Keep(const std::shared_ptr<T>& asset) {
    if (!asset) return {};
    holds_.push_back(asset);
    // The address stays beside the weak reference so that DrawInto() can tell an asset that was
    // never there (null address) from one that is gone (an address whose reference no longer
    // locks).
    return {asset.get(), asset};
}

void FrameRecord::Begin(glm::ivec2 screen, glm::vec4 clearColor, const DirectionalLight& light,
                        float scenePixel) {
    // Until both records have begun, ChangeFrom() reports a whole change, so an unfilled record is
    // never taken for an empty frame.
    begun_ = true;
    screen_ = screen;
    scenePixel_ = scenePixel;
    clear_ = clearColor;
    light_ = light;
    meshes_.clear();
    materials_.clear();
    pictures_.clear();
    holds_.clear();
}

void FrameRecord::AddMesh(const std::shared_ptr<Mesh>& mesh, const glm::mat4& world,
                          std::span<const Material> materials, const CameraParams& camera,
                          bool backdrop) {
    if (!mesh) return;
    // The materials of all the frame's meshes lie in one list. A call keeps its start as an index,
    // since a pointer would not survive the list growing.
    const size_t first = materials_.size();
    for (const Material& m : materials)
        materials_.push_back({Keep(m.mainTexture), m.mainTextureOffset, m.mainTextureScale, m.color,
                              m.transparent, m.unlit});
    meshes_.push_back(
        {Keep(mesh), mesh->GetBounds(), world, first, materials.size(), camera, backdrop});
}

void FrameRecord::AddPicture(const std::shared_ptr<Texture>& picture, const PixelRect& rect,
                             const std::optional<PixelRect>& clip, glm::vec4 color, glm::vec4 uv) {
    // A null picture is a plain rectangle. It keeps an empty opaque list, so HiddenAreas() never
    // counts it as covering anything, whatever its colour.
    PictureCall call{Keep(picture), rect, clip, color, uv, glm::ivec2(0), {}, false};
    if (picture) {
        call.size = {picture->Width(), picture->Height()};
        call.opaque = picture->OpaqueAreas();
        const bool whole =
            call.opaque.size() == 1 && call.opaque[0] == TexelRect{0, 0, call.size.x, call.size.y};
        // Filtering at the picture's edge mixes in what lies beyond it. That is opaque too if the
        // whole picture is, however it wraps, or if the edge texels are repeated outwards;
        // otherwise the far side may bleed in, and HiddenAreas() gives up a texel there.
        call.edgesHold = whole || picture->WrapMode() == Texture::Wrap::ClampToEdge;
    }
    pictures_.push_back(call);
}

void FrameRecord::DrawInto(IRenderer& renderer) const {
    renderer.SetLight(light_);
    renderer.BeginFrame(clear_);
    std::vector<Material> materials;
    for (const MeshCall& call : meshes_) {
        auto mesh = call.mesh.weak.lock();
        bool whole = mesh != nullptr;
        materials.clear();
        for (size_t i = 0; i < call.materialCount && whole; ++i) {
            const MaterialCopy& m = materials_[call.firstMaterial + i];
            auto texture = m.texture.weak.lock();
            // A material that never had a texture is fine; one whose texture is gone drops the
            // whole mesh, which would otherwise be drawn untextured.
            whole = texture || !m.texture.address;
            materials.push_back(
                {std::move(texture), m.offset, m.scale, m.color, m.transparent, m.unlit});
        }
        if (!whole) continue;
        if (call.backdrop)
            renderer.DrawBackdrop(mesh, call.world, materials, call.camera);
        else
            renderer.DrawMesh(mesh, call.world, materials, call.camera);
    }
    for (const PictureCall& call : pictures_) {
        auto picture = call.picture.weak.lock();
        // A picture that is gone is left out, not drawn as a plain rectangle.
        if (picture || !call.picture.address)
            renderer.DrawPicture(picture, call.rect, call.clip, call.color, call.uv);
    }
    renderer.EndFrame();
}

bool FrameRecord::SameMaterials(const MeshCall& mine, const FrameRecord& other,
                                const MeshCall& theirs) const {
    // Checked first, so that the loop's index stays within their materials too.
    if (mine.materialCount != theirs.materialCount) return false;
    for (size_t i = 0; i < mine.materialCount; ++i)
        if (!(materials_[mine.firstMaterial + i] == other.materials_[theirs.firstMaterial + i]))
            return false;
    return true;
}

std::vector<PixelRect> FrameRecord::HiddenAreas() const {
    std::vector<PixelRect> areas;
    for (const PictureCall& call : pictures_) {
        const float du = call.uv.z - call.uv.x, dv = call.uv.w - call.uv.y;
        // Only a tint of full alpha hides what is beneath. A part of no size would divide by zero
        // below and a flipped one would swap the edges, so both are passed over; that only leaves
        // more to draw.
        if (call.color.a < 1.0f || du <= 0.0f || dv <= 0.0f) continue;
        for (const TexelRect& opaque : call.opaque) {
            // The opaque texels' edges as parts of the picture, then on the
            // screen; one texel in from each edge, where filtering already
            // mixes in the texels beside them, but for the picture's own
            // edges where what lies beyond them is their own texels again.
            const float W = float(call.size.x), H = float(call.size.y);
            // In a picture 64 texels wide, an opaque run from 16 to 48 shrinks to 17 to 47. A run
            // from 0 to 64 stays as it is when the edges hold and becomes 1 to 63 when they do
            // not.
            const auto in = [&](int from, int to, int size) {
                return std::pair{float(from + (call.edgesHold && from <= 0 ? 0 : 1)),
                                 float(to - (call.edgesHold && to >= size ? 0 : 1))};
            };
            const auto [x0t, x1t] = in(opaque.x, opaque.x + opaque.w, call.size.x);
            const auto [y0t, y1t] = in(opaque.y, opaque.y + opaque.h, call.size.y);
            const float u0 = x0t / W, u1 = x1t / W;
            const float v0 = y0t / H, v1 = y1t / H;
            // With that run of 17 to 47, the full width of the picture shown and a rectangle 128
            // wide at x 100, the area goes from 100 + 17 * 2 = 134 to 100 + 47 * 2 = 194.
            float x0 = call.rect.x + (u0 - call.uv.x) / du * call.rect.w;
            float x1 = call.rect.x + (u1 - call.uv.x) / du * call.rect.w;
            // The rectangle's top shows the part's top, v = uv.w.
            float y0 = call.rect.y + (call.uv.w - v1) / dv * call.rect.h;
            // v runs against the screen's y here, so the lower edge v0 gives the larger y.
            float y1 = call.rect.y + (call.uv.w - v0) / dv * call.rect.h;
            // When uv shows only part of the picture, opaque texels outside that part land beyond
            // the rectangle, where nothing is drawn.
            x0 = std::max(x0, call.rect.x);
            y0 = std::max(y0, call.rect.y);
            x1 = std::min(x1, call.rect.x + call.rect.w);
            y1 = std::min(y1, call.rect.y + call.rect.h);
            if (call.clip) {
                x0 = std::max(x0, call.clip->x);
                y0 = std::max(y0, call.clip->y);
                x1 = std::min(x1, call.clip->x + call.clip->w);
                y1 = std::min(y1, call.clip->y + call.clip->h);
            }
            if (x1 > x0 && y1 > y0) areas.push_back({x0, y0, x1 - x0, y1 - y0});
        }
    }
    return areas;
}

std::vector<PixelRect> FrameRecord::SameAreas(const FrameRecord& shown) const {
    std::vector<PixelRect> same = HiddenAreas();
    if (same.empty()) return same;
    std::vector<PixelRect> changed, rest;
    // Differing pictures are reported at both their old and new places. What is left after cutting
    // those out lies under opaque pictures that both frames draw alike.
    AddPictureChanges(shown, changed);
    for (const PixelRect& c : changed) {
        rest.clear();
        for (const PixelRect& area : same) AddUncovered(area, c, rest);
        // The pieces left by one change are what the next one cuts; swapping lets the two lists
        // reuse their memory.
        std::swap(rest, same);
    }
    return same;
}

bool FrameRecord::SameMesh(size_t mine, const FrameRecord& other, size_t theirs) const {
    return meshes_[mine] == other.meshes_[theirs] &&
           SameMaterials(meshes_[mine], other, other.meshes_[theirs]);
}

bool FrameRecord::MovedUnseen(const MeshCall& mine, const FrameRecord& shown,
                              const MeshCall& theirs) const {
    if (mine.backdrop || theirs.backdrop || !(mine.mesh == theirs.mesh) ||
        !(mine.camera == theirs.camera) || !SameMaterials(mine, shown, theirs))
        return false;
    // The change of place is affine over the mesh, so no point of it moves
    // further than a corner of its bounds does.
    const Bounds& b = mine.bounds;
    // Window pixels, as the cameras measure.
    const float unseen = UNSEEN_MOVE * scenePixel_;
    // All eight corners must pass, in both frames; one that moves too far makes the whole move
    // count as seen.
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 corner(b.Corner(i), 1.0f);
        const glm::vec3 now = WorldToScreen(mine.camera, glm::vec3(mine.world * corner));
        const glm::vec3 was = WorldToScreen(theirs.camera, glm::vec3(theirs.world * corner));
        // The projection of a corner before the near plane or behind the camera says nothing
        // useful about how far it seems to move, so the move counts as seen. The negated tests
        // here and below refuse NaN as well.
        if (!(now.z >= mine.camera.nearZ) || !(was.z >= theirs.camera.nearZ)) return false;
        if (!(std::abs(now.x - was.x) < unseen && std::abs(now.y - was.y) < unseen)) return false;
    }
    return true;
}

bool FrameRecord::AddMeshChanges(const FrameRecord& shown, std::vector<PixelRect>& areas,
                                 std::vector<PixelRect>& unseen) const {
    const auto [front, back] =
        SharedEnds(meshes_.size(), shown.meshes_.size(),
                   [&](size_t i, size_t j) { return SameMesh(i, shown, j); });
    const size_t mine = meshes_.size() - front - back;
    const size_t theirs = shown.meshes_.size() - front - back;
    // A backdrop is kept as one picture of the whole scene.
    const auto add = [&](const MeshCall& call, std::vector<PixelRect>& to) {
        if (call.backdrop) return false;
        const auto at = MeshFootprint(call.bounds, call.world, call.camera, screen_.y);
        // Without a footprint there is no area to name, so the whole comparison is given up. A
        // footprint of no width adds nothing but still counts as dealt with.
        if (!at) return false;
        if (at->w > 0.0f) to.push_back(*at);
        return true;
    };
    // The unmatched calls are paired by place from the front. With 4 calls against 3 and one
    // shared at each end, call 1 is compared with call 1, and call 2 stands alone as an addition.
    for (size_t i = 0; i < std::max(mine, theirs); ++i) {
        const size_t k = front + i;
        std::vector<PixelRect>* to = &areas;
        if (i < mine && i < theirs) {
            if (SameMesh(k, shown, k)) continue;
            // A camera that moved moves everything it shows.
            if (!(meshes_[k].camera == shown.meshes_[k].camera)) return false;
            // Only the list changes: a slight move still gives its areas, and ChangeFrom() decides
            // whether they are used.
            if (MovedUnseen(meshes_[k], shown, shown.meshes_[k])) to = &unseen;
        }
        // Both places are needed: the new one to show the mesh, the old one to draw again what it
        // covered.
        if (i < mine && !add(meshes_[k], *to)) return false;
        if (i < theirs && !add(shown.meshes_[k], *to)) return false;
    }
    return true;
}

void FrameRecord::AddPictureChanges(const FrameRecord& shown, std::vector<PixelRect>& areas) const {
    const auto [front, back] =
        SharedEnds(pictures_.size(), shown.pictures_.size(),
                   [&](size_t i, size_t j) { return pictures_[i] == shown.pictures_[j]; });
    const size_t mine = pictures_.size() - front - back;
    const size_t theirs = shown.pictures_.size() - front - back;
    const auto add = [&](const PictureCall& call) {
        // Measured after the clip, so a picture that changes wholly outside its clip adds no area.
        const PixelRect at = Covered(call.rect, call.clip);
        if (at.w > 0.0f && at.h > 0.0f) areas.push_back(at);
    };
    for (size_t i = 0; i < std::max(mine, theirs); ++i) {
        const size_t k = front + i;
        if (i < mine && i < theirs && pictures_[k] == shown.pictures_[k]) continue;
        if (i < mine) add(pictures_[k]);
        if (i < theirs) add(shown.pictures_[k]);
    }
}

FrameRecord::Change FrameRecord::ChangeFrom(const FrameRecord& shown) const {
    Change change;
    // In the test below AddMeshChanges() comes last, so it runs only once the screen, scale, clear
    // colour and light are known to agree.
    std::vector<PixelRect> unseen;
    // A pass drawn at another scale shows every mesh at other pixels.
    if (!begun_ || !shown.begun_ || screen_ != shown.screen_ || scenePixel_ != shown.scenePixel_ ||
        clear_ != shown.clear_ || !(light_ == shown.light_) ||
        !AddMeshChanges(shown, change.areas, unseen)) {
        change.whole = true;
        // AddMeshChanges() may have added some areas before giving up, and a partial list must not
        // pass for the full one.
        change.areas.clear();
        // Under an opaque part nothing of the scene, the clear or the light
        // shows; the pictures over it and it alone make its pixels.
        if (begun_ && shown.begun_ && screen_ == shown.screen_) change.same = SameAreas(shown);
        return change;
    }
    std::vector<PixelRect> hidden;
    const auto leaveHidden = [&](std::vector<PixelRect>& areas) {
        if (areas.empty()) return;
        // Worked out on first need, since a frame in which no mesh changed has no use for it.
        if (hidden.empty()) hidden = HiddenAreas();
        std::vector<PixelRect> showing;
        for (const PixelRect& cover : hidden) {
            showing.clear();
            for (const PixelRect& area : areas) AddUncovered(area, cover, showing);
            std::swap(showing, areas);
        }
    };
    // This must come before the picture changes are added. Pictures lie over the meshes, so an
    // opaque one hides a mesh's change, but a changed opaque picture would also cut away its own
    // area and never be redrawn.
    leaveHidden(change.areas);
    AddPictureChanges(shown, change.areas);
    // A frame drawn for what shows draws the slight moves too: the frame on
    // the screen is then this one, and what it left out would be lost.
    if (!change.areas.empty()) {
        // Slight moves under opaque parts are cut away too. When nothing else changed this is not
        // reached, and the moves alone cause no drawing.
        leaveHidden(unseen);
        change.areas.insert(change.areas.end(), unseen.begin(), unseen.end());
    }
    return change;
}

}  // namespace mj
