#include "platform/render/frame_record.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mj {
namespace {

// Where a mesh can land on the screen: its bounds' corners projected, in
// window pixels from the top-left, with room to spare each side for a 3D
// pass drawn at a quarter of the window's pixels and stretched over it (a
// scene pixel rounded one way, and the stretch's filter reaching one scene
// pixel further: 2 × 4 window pixels). None when a corner is not in front
// of the camera (it may reach anywhere).
std::optional<PixelRect> Footprint(const Mesh& mesh, const glm::mat4& world,
                                   const CameraParams& camera, int screenH) {
    if (camera.rect.w <= 0.0f || camera.rect.h <= 0.0f) return std::nullopt;
    const Bounds& b = mesh.GetBounds();
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                               i & 4 ? b.max.z : b.min.z);
        const glm::vec3 p = WorldToScreen(camera, glm::vec3(world * glm::vec4(corner, 1.0f)));
        if (!(p.z >= camera.nearZ) || !std::isfinite(p.x) || !std::isfinite(p.y))
            return std::nullopt;
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, float(screenH) - p.y);
        y1 = std::max(y1, float(screenH) - p.y);
    }
    constexpr float SPARE = 8.0f;
    return PixelRect{x0 - SPARE, y0 - SPARE, x1 - x0 + 2 * SPARE, y1 - y0 + 2 * SPARE};
}

bool Inside(const PixelRect& inner, const PixelRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

bool FrameRecord::MeshCall::operator==(const MeshCall& other) const {
    return mesh == other.mesh && world == other.world && firstMaterial == other.firstMaterial &&
           materialCount == other.materialCount && camera == other.camera &&
           backdrop == other.backdrop;
}

bool FrameRecord::PictureCall::operator==(const PictureCall& other) const {
    return picture == other.picture && rect == other.rect && clip == other.clip &&
           color == other.color && uv == other.uv;
}

template <class T>
FrameRecord::Handle<T> FrameRecord::Keep(const std::shared_ptr<T>& asset) {
    if (!asset) return {};
    holds_.push_back(asset);
    return {asset.get(), asset};
}

void FrameRecord::Begin(glm::ivec2 screen, glm::vec4 clearColor, const DirectionalLight& light) {
    begun_ = true;
    screen_ = screen;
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
    const size_t first = materials_.size();
    for (const Material& m : materials)
        materials_.push_back({Keep(m.mainTexture), m.mainTextureOffset, m.mainTextureScale, m.color,
                              m.transparent, m.unlit});
    meshes_.push_back({Keep(mesh), world, first, materials.size(), camera, backdrop});
}

void FrameRecord::AddPicture(const std::shared_ptr<Texture>& picture, const PixelRect& rect,
                             const std::optional<PixelRect>& clip, glm::vec4 color, glm::vec4 uv) {
    PictureCall call{Keep(picture), rect, clip, color, uv, glm::ivec2(0), TexelRect{}};
    if (picture) {
        call.size = {picture->Width(), picture->Height()};
        call.opaque = picture->OpaqueArea();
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
    if (mine.materialCount != theirs.materialCount) return false;
    for (size_t i = 0; i < mine.materialCount; ++i)
        if (!(materials_[mine.firstMaterial + i] == other.materials_[theirs.firstMaterial + i]))
            return false;
    return true;
}

std::vector<PixelRect> FrameRecord::HiddenAreas() const {
    std::vector<PixelRect> areas;
    for (const PictureCall& call : pictures_) {
        const TexelRect& opaque = call.opaque;
        const float du = call.uv.z - call.uv.x, dv = call.uv.w - call.uv.y;
        if (call.color.a < 1.0f || opaque.Empty() || du <= 0.0f || dv <= 0.0f) continue;
        // The opaque texels' edges as parts of the picture, then on the
        // screen; one texel in from each edge, where filtering already
        // mixes in the texels beside them.
        const float W = float(call.size.x), H = float(call.size.y);
        const float u0 = (opaque.x + 1) / W, u1 = (opaque.x + opaque.w - 1) / W;
        const float v0 = (opaque.y + 1) / H, v1 = (opaque.y + opaque.h - 1) / H;
        float x0 = call.rect.x + (u0 - call.uv.x) / du * call.rect.w;
        float x1 = call.rect.x + (u1 - call.uv.x) / du * call.rect.w;
        // The rectangle's top shows the part's top, v = uv.w.
        float y0 = call.rect.y + (call.uv.w - v1) / dv * call.rect.h;
        float y1 = call.rect.y + (call.uv.w - v0) / dv * call.rect.h;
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
    return areas;
}

bool FrameRecord::LooksLike(const FrameRecord& shown) const {
    if (!begun_ || !shown.begun_ || screen_ != shown.screen_ || clear_ != shown.clear_ ||
        !(light_ == shown.light_) || !(pictures_ == shown.pictures_) ||
        meshes_.size() != shown.meshes_.size())
        return false;
    std::optional<std::vector<PixelRect>> hidden;  // worked out at the first change
    for (size_t i = 0; i < meshes_.size(); ++i) {
        const MeshCall& mine = meshes_[i];
        const MeshCall& theirs = shown.meshes_[i];
        const bool sameMaterials = SameMaterials(mine, shown, theirs);
        if (mine == theirs && sameMaterials) continue;
        // Only the same mesh through the same camera, moved or recoloured, can hide.
        if (!(mine.mesh == theirs.mesh) || !(mine.camera == theirs.camera) ||
            mine.materialCount != theirs.materialCount)
            return false;
        const Mesh* mesh = mine.mesh.address;
        const auto now = Footprint(*mesh, mine.world, mine.camera, screen_.y);
        const auto before = Footprint(*mesh, theirs.world, theirs.camera, screen_.y);
        if (!now || !before) return false;
        if (!hidden) hidden = HiddenAreas();
        const auto covers = [&](const PixelRect& area) {
            return Inside(*now, area) && Inside(*before, area);
        };
        if (std::none_of(hidden->begin(), hidden->end(), covers)) return false;
    }
    return true;
}

}  // namespace mj
