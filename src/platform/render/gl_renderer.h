#pragma once
// The OpenGL renderer (see renderer.h for the frame order). Create() builds
// its two programs (surfaces, pictures) once; it needs the window's context
// to be current and returns none with a log line when a shader does not
// build. The built programs are kept in `programCache` (see
// program_cache.h) for the next start; an empty path keeps nothing. Destroy
// it before the window.
//
// The 3D pass is drawn into a framebuffer of its own (the window needs no
// depth buffer) at the scale SetSceneScale chose (automatic unless told;
// see scene_scale.h), and laid at EndFrame over the part of the window its
// cameras reach (scene_layout.h), as the first, opaque picture; the rest of
// the window is cleared, unless an opaque picture covers it. Pictures are
// always drawn at the window's own resolution. A frame with nothing in 3D
// makes no use of that framebuffer. Camera rects stay in window pixels. Backdrops are kept
// between frames while they do not change (backdrop_cache.h). Should that
// framebuffer fail, the scene is drawn straight into the window, unscaled,
// and the log says so.
//
// A frame told which parts of the window changed (LimitNextFrame) draws
// every pass only there (redraw_plan.h): into the window itself where its
// back buffer keeps the last frame, elsewhere into a canvas of its own that
// does (a scene_target.h without depth), copied whole into the window.
#include <memory>
#include <optional>
#include <vector>

#include "platform/render/backdrop_cache.h"
#include "platform/render/draw_census.h"
#include "platform/render/idle_textures.h"
#include "platform/render/opaque_part.h"
#include "platform/render/picture_atlas.h"
#include "platform/render/redraw_plan.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_layout.h"
#include "platform/render/scene_scale.h"
#include "platform/render/scene_target.h"
#include "platform/render/shader_program.h"
#include "platform/render/window.h"

namespace mj {

class Renderer : public IRenderer {
  public:
    static std::unique_ptr<Renderer> Create(
        Window& window, const std::filesystem::path& programCache = ProgramCache::DefaultFolder());
    ~Renderer() override;

    void SetLight(const DirectionalLight& light) override { light_ = light; }
    void BeginFrame(glm::vec4 clearColor) override;
    void DrawMesh(const std::shared_ptr<Mesh>& mesh, const glm::mat4& world,
                  std::span<const Material> materials, const CameraParams& camera) override;
    void DrawBackdrop(const std::shared_ptr<Mesh>& mesh, const glm::mat4& world,
                      std::span<const Material> materials, const CameraParams& camera) override;
    void DrawPicture(const std::shared_ptr<Texture>& picture, const PixelRect& rect,
                     const std::optional<PixelRect>& clip, glm::vec4 color,
                     glm::vec4 uv = {0.0f, 0.0f, 1.0f, 1.0f}) override;
    void EndFrame() override;
    void LimitNextFrame(std::span<const PixelRect> areas) override;
    void SameInNextFrame(std::span<const PixelRect> areas) override;
    // The pictures' quads the last frame left as the frame before drew them.
    long FrameKeptQuads() const { return keptQuads_; }
    // How a frame with few changes is drawn (for benchmarks).
    void SetRedraw(RedrawMode redraw) { redraw_ = redraw; }
    // Draws into a canvas of its own even where the window keeps its back buffer.
    void UseCanvasAlways(bool always) { canvasAlways_ = always; }
    // The boxes the last frame drew; empty when it drew the whole window.
    const std::vector<PixelBox>& FrameBoxes() const { return frameBoxes_; }
    void SetSceneScale(SceneScale scale) { sceneScale_ = scale; }
    // The scale the last BeginFrame drew the 3D pass at.
    float FrameSceneScale() const { return frameScale_; }
    float ScenePixel(glm::ivec2 drawable) const override;
    bool Screenshot(const std::filesystem::path& file) override;

  private:
    struct SurfaceUniforms {
        int model, viewProjection, normalMatrix, uvTransform;
        int texture, color, toLight, lightColor, ambient, eye, lit, transparent;
    };
    struct MeshDraw {
        std::shared_ptr<Mesh> mesh;
        glm::mat4 world;
        size_t firstMaterial;  // into frameMaterials_
        size_t materialCount;
        CameraParams camera;
        std::optional<PixelRect> reach;  // MeshFootprint: none, anywhere
    };
    // A transparent primitive waiting for the far-to-near pass.
    struct LateDraw {
        size_t draw;
        size_t primitive;
        float distance;
    };
    struct PictureVertex {
        float x, y, u, v;
        float r, g, b, a;
    };
    struct PictureBatch {
        unsigned texture;                // an atlas page or a picture's own
        std::shared_ptr<Texture> owner;  // the latter, kept for the frame
        int firstVertex;
        int vertexCount;
        bool blended;     // false when every texel and the colour are opaque
        PixelRect reach;  // round its quads, window pixels from the top-left
    };

    // Where a picture draw's quads take their texels from.
    struct QuadSource {
        unsigned texture;
        std::shared_ptr<Texture> owner;  // a picture's own texture, kept for the frame
        PixelRect rect;                  // the whole picture on the screen
        glm::vec4 uv;                    // what of `texture` the rect shows
        glm::vec4 color;
        std::shared_ptr<Texture> picture;  // none for a plain rectangle
    };

    Renderer(Window& window, ShaderProgram surface, ShaderProgram picture);
    static SurfaceUniforms UniformsOf(const ShaderProgram& program);
    // One quad of a picture, `quad` of its rect, into the frame's batches.
    void AddPictureQuad(const QuadSource& from, const Edges& quad, bool blended);
    void Record(std::vector<MeshDraw>& list, const std::shared_ptr<Mesh>& mesh,
                const glm::mat4& world, std::span<const Material> materials,
                const CameraParams& camera);
    // What a frame's pixels can be drawn over, and which parts it draws.
    void ChooseTarget();
    // Lays the canvas over the whole window.
    void DrawCanvas();
    void PlanBoxes();
    // Plans the kept backdrop and, when it is to be kept, draws it whole.
    BackdropCache::Step PrepareBackdrop();
    // Which pictures' quads a frame drawn whole over the last one can leave
    // as they are: see the definition.
    void PlanKept();
    // Every pass, over the whole window or each of the frame's boxes.
    void DrawPasses(bool any3D, BackdropCache::Step step);
    // `pass` over the whole target, or scissored to each of `boxes` with
    // box_ set to `reach` of it (window pixels from the top-left).
    template <typename Reach, typename Pass>
    void EachBox(std::span<const PixelBox> boxes, Reach&& reach, Pass&& pass);
    // Clears the scene's framebuffer unless the kept backdrop was copied
    // into it, then draws the frame's meshes.
    void DrawScene(BackdropCache::Step step);
    // The scene's draws with nothing to draw into, while the frame before is
    // still drawing: see the definition.
    void DrawSceneAhead(BackdropCache::Step step);
    void UseSurfaceProgram();
    void StartScene();
    // The kept backdrop into the scene, in place of its clear and its draws:
    // all of it, or only `boxes` of the scene's pixels.
    void CopyBackdrop(std::span<const PixelBox> boxes);
    // Opaque primitives in order, then transparent ones far to near; only
    // the opaque ones when `depthOnly`.
    void DrawMeshList(const std::vector<MeshDraw>& draws, bool depthOnly = false);
    // The kept backdrop's depth into the scene's, where the frame draws
    // (all of it, or round `boxes` of the scene's pixels) and its meshes
    // can land, after its colour was copied there.
    void DrawBackdropDepth(std::span<const PixelBox> boxes);
    // Where the frame's meshes can land, in the scene's pixels.
    PixelBox DepthBox() const;
    // During it: the depth program for a surface that cuts no texel, the
    // surface program for one that does (or when the former does not build).
    void UseDepthProgramFor(const Material& material);
    // Makes and binds the scene's framebuffer; on failure says so and
    // leaves the scene to be drawn straight into the window.
    bool BindSceneTarget();
    void SceneTargetFailed();
    // Clears the window where the scene does not reach and queues the scene
    // as the picture drawn first.
    void ComposeScene();
    // Queues the quads the scene is laid over the window in, `scene` less
    // what opaque pictures cover; returns their vertices.
    int AddSceneQuads(const Edges& scene);
    // Lays the nearest depth over the scene's pixels that opaque pictures
    // hide, so that the meshes drawn next fail the depth test there.
    void HideCoveredScene();
    // Clears these boxes of the window to the frame's clear colour.
    void ClearBars(const std::vector<PixelBox>& bars);
    // Whether one opaque picture covers all of `bar`.
    bool BarCovered(const PixelBox& bar) const;
    // `depthOnly`: through the depth program where the surface cuts no texel.
    void DrawPrimitive(const MeshDraw& draw, size_t primitive, bool transparentPass,
                       bool depthOnly = false);
    void UploadPictures();
    void DrawPictures();
    // Marks a step of the start's first frames (startup_marks.h).
    void MarkStartStep(const char* step) const;
    void UseCamera(const CameraParams& camera);
    unsigned TextureOrWhite(const std::shared_ptr<Texture>& texture, Texture& white);

    Window& window_;
    ShaderProgram surfaceProgram_;
    ShaderProgram pictureProgram_;
    SurfaceUniforms surfaceUniforms_{};
    // The program a kept backdrop's depth is drawn with (built when first
    // needed), and its uniforms: only the position's are there.
    std::optional<ShaderProgram> depthProgram_;
    SurfaceUniforms depthUniforms_{};
    bool depthProgramTried_ = false;
    std::filesystem::path programCache_;
    const SurfaceUniforms* uniforms_ = &surfaceUniforms_;  // the bound program's
    int pictureWindowSize_ = -1;
    // What an untextured picture and surface sample. A software GL builds
    // drawing code per kind of texture (wrap, filter, levels), so each white
    // is of the kind its pass mostly draws: a picture, and a small
    // mipmapped texture of power-of-two size.
    Texture white_;
    Texture whiteSurface_;
    PictureAtlas atlas_;
    IdleTextures idleTextures_;  // the pictures drawn from textures of their own
    unsigned pictureArray_ = 0;
    unsigned pictureBuffer_ = 0;
    DirectionalLight light_;
    glm::ivec2 frameSize_{0};
    glm::ivec2 sceneSize_{0};  // what the 3D pass draws into this frame
    glm::vec4 clearColor_{0.0f};
    SceneScale sceneScale_;
    SceneTarget sceneTarget_;
    BackdropCache backdrop_;
    bool backdropDepthDrawn_ = false;  // this frame's Keep step left it in the scene's depth
    float frameScale_ = 1.0f;
    unsigned windowFramebuffer_ = 0;  // 0 on most platforms, not on all
    unsigned target_ = 0;             // what the frame is drawn into: the window or canvas_
    // What the last frame was drawn at: a frame can be drawn over it only
    // if this one is the same.
    struct Drawn {
        glm::ivec2 frame{0}, scene{0};
        uint64_t context = 0;
        unsigned target = 0;
        bool sceneFailed = false;
        bool operator==(const Drawn&) const = default;
    };
    Drawn drawn_;
    bool targetKept_ = false;  // what target_ holds is the last frame's
    std::optional<std::vector<PixelRect>> limit_;
    std::optional<std::vector<PixelRect>> same_;  // SameInNextFrame's
    bool overLast_ = false;                       // the frame is drawn over the last one's pixels
    // By quad (its first vertex / 6): left as the last frame drew it.
    std::vector<bool> kept_;
    long keptQuads_ = 0;
    std::vector<PixelBox> frameBoxes_;
    // The box being drawn, window pixels from the top-left: draws that do
    // not reach it are left out.
    std::optional<PixelRect> box_;
    std::optional<PixelBox>
        glBox_;  // the same, as glScissor takes it (scene pixels in the 3D pass)
    bool OutOfBox(const PixelRect& reach) const;
    bool frameWhole_ = true;
    RedrawMode redraw_ = RedrawMode::Boxes;
    bool canvasAlways_ = false;
    bool canvasFailed_ = false;  // said once; frames are then drawn whole
    bool canvasSaid_ = false;
    int canvasFirstVertex_ = -1;  // its quad among the pictures' vertices
    std::vector<PixelBox> bars_;  // the window beside the scene, cleared
    SceneTarget canvas_{false};
    bool sceneTargetFailed_ = false;  // said once; the scene is then drawn at full size
    // The frame's opaque pictures, in window pixels from the top-left.
    std::vector<PixelRect> opaqueCover_;
    // The scene laid over the window, drawn before the pictures.
    std::optional<PictureBatch> sceneLayer_;
    PixelBox sceneBox_;               // where it lands, in window pixels
    std::vector<Edges> scenePieces_;  // its quads, window pixels from the top-left
    // The scene's pixels that no window pixel shown reads (HiddenScene).
    std::vector<PixelBox> hiddenScene_;
    std::shared_ptr<Mesh> nearQuad_;  // what lays the nearest depth over them

    std::vector<MeshDraw> meshDraws_;
    std::vector<MeshDraw> backdropDraws_;
    std::vector<Material> frameMaterials_;
    std::vector<LateDraw> lateDraws_;
    std::vector<PictureVertex> pictureVertices_;
    std::vector<PictureBatch> pictureBatches_;
    const CameraParams* currentCamera_ = nullptr;
    long framesDrawn_ = 0;
    // The scene is drawn ahead for the first frame in flight alone.
    bool sceneDrawnAhead_ = false;
    // The frame counted draw by draw (see draw_census.h), -1 for none, and
    // while it is drawn each picture as its own draw.
    long censusFrame_ = DrawCensus::FrameFromEnvironment();
    bool censusNow_ = false;
    DrawCensus census_;
    std::vector<DrawCensus::Draw> pictureCensus_;
};

}  // namespace mj
