#pragma once
// What one frame shows, as the renderer is told it: the window's size, the
// clear colour, the light, every mesh draw (mesh, world matrix, materials,
// camera) and every picture draw (picture, rectangle, clip, colour, part), in
// order. Meshes and textures never change once made, so two records that
// compare equal draw the same picture.
//
// ChangeFrom says which parts of the window a frame changes from the one on
// the screen: the old and new places of a picture or mesh drawn differently
// (a mesh by its bounds through its camera), or the whole window for a
// change of size, clear colour, light, camera or backdrop, or a mesh that
// cannot be bounded (reaching behind its camera's near plane). A mesh's
// change behind the fully opaque parts of pictures (pictures are drawn over
// every mesh) does not count, nor does a mesh that only moved by less
// than UNSEEN_MOVE of a pixel of the 3D pass unless the frame is drawn for
// something else (measured from the frame on the screen, such moves add up
// until they show).
// A frame changed whole still shows what it showed under the opaque parts
// of pictures that are drawn as they were, with nothing drawn differently
// over them: the renderer is told those too.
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
    // A mesh whose every point moves less than this, in pixels of the 3D
    // pass, from where the frame on the screen shows it. Without
    // antialiasing a rasteriser places each edge only at the nearest pixel
    // centre, so edges already show up to half a pixel from where they
    // are; a picture kept until the mesh is half a pixel from it stays
    // within that. The slow bob of the title's goals, about a tenth of a
    // scene pixel a frame at 1080 x 1920, is drawn about one frame in five.
    static constexpr float UNSEEN_MOVE = 0.5f;
    // `screen`: the window's size in pixels, what picture rectangles (from
    // the top) and camera rectangles (from the bottom) are measured in.
    // `scenePixel`: window pixels a pixel of the 3D pass spans
    // (IRenderer::ScenePixel).
    void Begin(glm::ivec2 screen, glm::vec4 clearColor, const DirectionalLight& light,
               float scenePixel = 1.0f);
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

    // Window pixels from the top-left; `whole` for every pixel.
    struct Change {
        bool whole = false;
        std::vector<PixelRect> areas;
        // When `whole`: where the frame still shows what `shown` does.
        std::vector<PixelRect> same;
        bool None() const { return !whole && areas.empty(); }
    };
    // What must be drawn again of `shown` (the frame on the screen) for
    // the window to show this frame.
    Change ChangeFrom(const FrameRecord& shown) const;
    // True when this frame would show the same pixels as `shown`.
    bool LooksLike(const FrameRecord& shown) const { return ChangeFrom(shown).None(); }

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
        Bounds bounds;  // the mesh's, kept for when it is gone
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
        std::vector<TexelRect> opaque;
        // Sampled past its edges it reads its own edge texels (clamped) or
        // opaque ones again (wholly opaque): its edges need no texel to spare.
        bool edgesHold = false;
        bool operator==(const PictureCall& other) const;
    };
    template <class T>
    Handle<T> Keep(const std::shared_ptr<T>& asset);
    bool SameMaterials(const MeshCall& mine, const FrameRecord& other,
                       const MeshCall& theirs) const;
    bool SameMesh(size_t mine, const FrameRecord& other, size_t theirs) const;
    // Whether `mine` is `theirs` moved by less than UNSEEN_MOVE of a scene pixel.
    bool MovedUnseen(const MeshCall& mine, const FrameRecord& shown, const MeshCall& theirs) const;
    // Adds where the meshes that differ from `shown` land, those only
    // moved unseen to `unseen`; false when one cannot be bounded or its
    // change reaches the whole window.
    bool AddMeshChanges(const FrameRecord& shown, std::vector<PixelRect>& areas,
                        std::vector<PixelRect>& unseen) const;
    void AddPictureChanges(const FrameRecord& shown, std::vector<PixelRect>& areas) const;
    // Window pixels from the top-left that the frame's pictures surely hide.
    std::vector<PixelRect> HiddenAreas() const;
    // What of HiddenAreas() no picture drawn differently from `shown` touches.
    std::vector<PixelRect> SameAreas(const FrameRecord& shown) const;

    bool begun_ = false;
    glm::ivec2 screen_{0};
    float scenePixel_ = 1.0f;
    glm::vec4 clear_{0.0f};
    DirectionalLight light_;
    std::vector<MeshCall> meshes_;
    std::vector<MaterialCopy> materials_;
    std::vector<PictureCall> pictures_;
    std::vector<std::shared_ptr<const void>> holds_;
};

}  // namespace mj
