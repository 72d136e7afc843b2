#pragma once
// What one frame shows, as the renderer is told it: the window's size, the
// clear colour, the light, every mesh draw (mesh, world matrix, materials,
// camera) and every picture draw (picture, rectangle, clip, colour, part), in
// order. Meshes and textures never change once made, so two records that
// compare equal draw the same picture.
//
// LooksLike also forgives what cannot show: a mesh that moved or changed
// its material entirely behind the fully opaque part of one picture, before
// and after (pictures are drawn over every mesh). Everything else counts.
//
// A record holds its meshes and textures while the frame is being made (as
// the renderer does until EndFrame) and after DropHolds only weakly, so a
// record kept for comparison keeps no asset alive. An asset that is gone
// equals nothing: its address may belong to a new one. Main thread only.
#include <memory>
#include <optional>
#include <vector>

#include "platform/render/renderer.h"

namespace mj {

class FrameRecord {
  public:
    // `screen`: the window's size in pixels, what picture rectangles (from
    // the top) and camera rectangles (from the bottom) are measured in.
    void Begin(glm::ivec2 screen, glm::vec4 clearColor, const DirectionalLight& light);
    // `backdrop`: handed on through DrawBackdrop rather than DrawMesh.
    void AddMesh(const std::shared_ptr<Mesh>& mesh, const glm::mat4& world,
                 std::span<const Material> materials, const CameraParams& camera,
                 bool backdrop = false);
    void AddPicture(const std::shared_ptr<Texture>& picture, const PixelRect& rect,
                    const std::optional<PixelRect>& clip, glm::vec4 color, glm::vec4 uv);
    // Lets go of the meshes and textures; what is still alive can be drawn.
    void DropHolds() { holds_.clear(); }
    bool Empty() const { return !begun_; }

    // Draws the frame through `renderer`, from BeginFrame to EndFrame. A mesh
    // or picture gone since DropHolds is left out, as is a mesh whose texture
    // is gone.
    void DrawInto(IRenderer& renderer) const;

    // True when this frame would show the same pixels as `shown`.
    bool LooksLike(const FrameRecord& shown) const;

  private:
    // An asset by address, and whether it still lives.
    template <class T>
    struct Handle {
        const T* address = nullptr;
        std::weak_ptr<T> weak;
        bool operator==(const Handle& other) const {
            return address == other.address &&
                   (address == nullptr || (!weak.expired() && !other.weak.expired()));
        }
    };
    struct MaterialCopy {
        Handle<Texture> texture;
        glm::vec2 offset, scale;
        glm::vec4 color;
        bool transparent, unlit;
        bool operator==(const MaterialCopy&) const = default;
    };
    struct MeshCall {
        Handle<Mesh> mesh;
        glm::mat4 world;
        size_t firstMaterial, materialCount;
        CameraParams camera;
        bool backdrop;
        bool operator==(const MeshCall& other) const;
    };
    struct PictureCall {
        Handle<Texture> picture;
        PixelRect rect;
        std::optional<PixelRect> clip;
        glm::vec4 color, uv;
        // The picture's size and opaque texels, learnt while its pixels are
        // still there (its first draw hands them to GL).
        glm::ivec2 size{0};
        TexelRect opaque;
        bool operator==(const PictureCall& other) const;
    };
    template <class T>
    Handle<T> Keep(const std::shared_ptr<T>& asset);
    bool SameMaterials(const MeshCall& mine, const FrameRecord& other,
                       const MeshCall& theirs) const;
    // Window pixels from the top-left that the frame's pictures surely hide.
    std::vector<PixelRect> HiddenAreas() const;

    bool begun_ = false;
    glm::ivec2 screen_{0};
    glm::vec4 clear_{0.0f};
    DirectionalLight light_;
    std::vector<MeshCall> meshes_;
    std::vector<MaterialCopy> materials_;
    std::vector<PictureCall> pictures_;
    std::vector<std::shared_ptr<const void>> holds_;
};

}  // namespace mj
