#include "platform/render/frame_record.h"

namespace mj {
namespace {

bool SameRect(const PixelRect& a, const PixelRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameCamera(const CameraParams& a, const CameraParams& b) {
    return a.world == b.world && a.fovYDeg == b.fovYDeg && a.aspect == b.aspect &&
           a.nearZ == b.nearZ && a.farZ == b.farZ && SameRect(a.rect, b.rect);
}

bool SameLight(const DirectionalLight& a, const DirectionalLight& b) {
    return a.direction == b.direction && a.color == b.color && a.intensity == b.intensity &&
           a.ambient == b.ambient;
}

}  // namespace

bool FrameRecord::MeshCall::operator==(const MeshCall& other) const {
    return mesh == other.mesh && world == other.world && firstMaterial == other.firstMaterial &&
           materialCount == other.materialCount && SameCamera(camera, other.camera);
}

bool FrameRecord::PictureCall::operator==(const PictureCall& other) const {
    if (clip.has_value() != other.clip.has_value()) return false;
    if (clip && !SameRect(*clip, *other.clip)) return false;
    return picture == other.picture && SameRect(rect, other.rect) && color == other.color &&
           uv == other.uv;
}

template <class T>
FrameRecord::Handle<T> FrameRecord::Keep(const std::shared_ptr<T>& asset) {
    if (!asset) return {};
    holds_.push_back(asset);
    return {asset.get(), asset};
}

void FrameRecord::Begin(glm::vec4 clearColor, const DirectionalLight& light) {
    begun_ = true;
    clear_ = clearColor;
    light_ = light;
    meshes_.clear();
    materials_.clear();
    pictures_.clear();
    holds_.clear();
}

void FrameRecord::AddMesh(const std::shared_ptr<Mesh>& mesh, const glm::mat4& world,
                          std::span<const Material> materials, const CameraParams& camera) {
    if (!mesh) return;
    const size_t first = materials_.size();
    for (const Material& m : materials)
        materials_.push_back({Keep(m.mainTexture), m.mainTextureOffset, m.mainTextureScale, m.color,
                              m.transparent, m.unlit});
    meshes_.push_back({Keep(mesh), world, first, materials.size(), camera});
}

void FrameRecord::AddPicture(const std::shared_ptr<Texture>& picture, const PixelRect& rect,
                             const std::optional<PixelRect>& clip, glm::vec4 color, glm::vec4 uv) {
    pictures_.push_back({Keep(picture), rect, clip, color, uv});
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
        if (whole) renderer.DrawMesh(mesh, call.world, materials, call.camera);
    }
    for (const PictureCall& call : pictures_) {
        auto picture = call.picture.weak.lock();
        // A picture that is gone is left out, not drawn as a plain rectangle.
        if (picture || !call.picture.address)
            renderer.DrawPicture(picture, call.rect, call.clip, call.color, call.uv);
    }
    renderer.EndFrame();
}

bool FrameRecord::SameAs(const FrameRecord& other) const {
    return begun_ && other.begun_ && clear_ == other.clear_ && SameLight(light_, other.light_) &&
           meshes_ == other.meshes_ && materials_ == other.materials_ &&
           pictures_ == other.pictures_;
}

}  // namespace mj
