#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/log.h"
#include "platform/core/startup_marks.h"
#include "platform/render/gl_api.h"
#include "platform/render/gl_context.h"
#include "platform/render/opaque_part.h"
#include "platform/render/render_shaders.h"
#include "platform/render/shapes.h"
#include "platform/render/visible_area.h"

namespace mj {
namespace {

ImageRgba White(int size) {
    return ImageRgba{size, size, std::vector<uint8_t>(size_t(size) * size * 4, 255)};
}

// What a picture draw covers after clipping, in window pixels from the top.
using Span = Edges;

// False when nothing of `s` is left inside `by`.
bool CutTo(Span& s, const PixelRect& by) {
    s.x0 = std::max(s.x0, by.x);
    s.y0 = std::max(s.y0, by.y);
    s.x1 = std::min(s.x1, by.x + by.w);
    s.y1 = std::min(s.y1, by.y + by.h);
    return s.x0 < s.x1 && s.y0 < s.y1;
}

}  // namespace

Renderer::SurfaceUniforms Renderer::UniformsOf(const ShaderProgram& p) {
    // A program without one of them (the depth program) gets -1, which GL
    // takes and ignores.
    return {p.Uniform("uModel"),        p.Uniform("uViewProjection"),
            p.Uniform("uNormalMatrix"), p.Uniform("uUvTransform"),
            p.Uniform("uTexture"),      p.Uniform("uColor"),
            p.Uniform("uToLight"),      p.Uniform("uLightColor"),
            p.Uniform("uAmbient"),      p.Uniform("uEye"),
            p.Uniform("uLit"),          p.Uniform("uTransparent")};
}

std::unique_ptr<Renderer> Renderer::Create(Window& window,
                                           const std::filesystem::path& programCache) {
    std::string error;
    const ProgramCache cache(programCache);
    auto surface = ShaderProgram::Build(shaders::SURFACE_VERTEX, shaders::SURFACE_FRAGMENT,
                                        window.IsGles(), &error, &cache);
    if (!surface) {
        Log("renderer: the surface shader does not build: " + error);
        return nullptr;
    }
    auto picture = ShaderProgram::Build(shaders::PICTURE_VERTEX, shaders::PICTURE_FRAGMENT,
                                        window.IsGles(), &error, &cache);
    if (!picture) {
        Log("renderer: the picture shader does not build: " + error);
        return nullptr;
    }
    std::unique_ptr<Renderer> renderer(
        new Renderer(window, std::move(*surface), std::move(*picture)));
    renderer->programCache_ = programCache;
    return renderer;
}

Renderer::Renderer(Window& window, ShaderProgram surface, ShaderProgram picture)
    : window_(window),
      surfaceProgram_(std::move(surface)),
      pictureProgram_(std::move(picture)),
      white_(White(1), Texture::Wrap::ClampToEdge),
      whiteSurface_(White(2), Texture::Wrap::Repeat) {
    surfaceUniforms_ = UniformsOf(surfaceProgram_);
    glUseProgram(surfaceProgram_.Name());
    glUniform1i(surfaceUniforms_.texture, 0);
    pictureWindowSize_ = pictureProgram_.Uniform("uWindowSize");
    glUseProgram(pictureProgram_.Name());
    glUniform1i(pictureProgram_.Uniform("uTexture"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &pictureArray_);
    glGenBuffers(1, &pictureBuffer_);
    glBindVertexArray(pictureArray_);
    glBindBuffer(GL_ARRAY_BUFFER, pictureBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(PictureVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(PictureVertex, x)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(PictureVertex, u)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(PictureVertex, r)));
    glBindVertexArray(0);
    white_.Upload();
    whiteSurface_.Upload();
}

Renderer::~Renderer() {
    if (LiveGlContext()) {
        glDeleteBuffers(1, &pictureBuffer_);
        glDeleteVertexArrays(1, &pictureArray_);
    }
}

void Renderer::BeginFrame(glm::vec4 clearColor) {
    meshDraws_.clear();
    backdropDraws_.clear();
    frameMaterials_.clear();
    lateDraws_.clear();
    pictureVertices_.clear();
    pictureBatches_.clear();
    frameSize_ = window_.DrawableSize();
    glDisable(GL_SCISSOR_TEST);
    GLint windowFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &windowFramebuffer);
    windowFramebuffer_ = static_cast<unsigned>(windowFramebuffer);
    ChooseTarget();
    frameScale_ = sceneTargetFailed_ ? 1.0f : sceneScale_.For(frameSize_);
    sceneSize_ = sceneTargetFailed_ ? frameSize_ : SceneScale::SizeAt(frameSize_, frameScale_);
    opaqueCover_.clear();
    sceneLayer_.reset();
    hiddenScene_.clear();
    scenePieces_.clear();
    kept_.clear();
    keptQuads_ = 0;
    bars_.clear();
    canvasFirstVertex_ = -1;
    // The clears wait for EndFrame: a kept backdrop replaces the scene's, and
    // the window's is needed only where the scene does not reach.
    clearColor_ = clearColor;
    censusNow_ = framesDrawn_ == censusFrame_;
}

float Renderer::ScenePixel(glm::ivec2 drawable) const {
    if (sceneTargetFailed_ || drawable.x <= 0 || drawable.y <= 0) return 1.0f;
    const glm::ivec2 scene = SceneScale::SizeAt(drawable, sceneScale_.For(drawable));
    // The narrower way: a move is measured against the smaller step.
    return std::min(float(drawable.x) / float(scene.x), float(drawable.y) / float(scene.y));
}

void Renderer::LimitNextFrame(std::span<const PixelRect> areas) {
    limit_.emplace(areas.begin(), areas.end());
}

void Renderer::SameInNextFrame(std::span<const PixelRect> areas) {
    same_.emplace(areas.begin(), areas.end());
}

void Renderer::ChooseTarget() {
    target_ = windowFramebuffer_;
    targetKept_ = window_.KeepsBackBuffer() && !canvasAlways_;
    const bool canvas = redraw_ != RedrawMode::Whole && !canvasFailed_ && !targetKept_;
    if (!canvas) {
        canvas_.Release();
        return;
    }
    // One made now holds nothing yet (a lost context is told by drawn_).
    const bool fresh = canvas_.Framebuffer() == 0 || canvas_.Size() != frameSize_;
    std::string error;
    if (canvas_.Bind(frameSize_, &error)) {
        if (!canvasSaid_)
            Log("renderer: frames are drawn on a canvas of their own (" +
                std::to_string(long(frameSize_.x) * frameSize_.y * 4 / 1024) +
                " KiB): " + window_.BackBufferNote());
        canvasSaid_ = true;
        target_ = canvas_.Framebuffer();
        targetKept_ = !fresh;
        // Laid over the window pixel for pixel.
        canvas_.SetSmooth(false);
    } else {
        Log("renderer: every frame is drawn whole: " + error);
        canvasFailed_ = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, windowFramebuffer_);
}

void Renderer::PlanBoxes() {
    const Drawn now{frameSize_, sceneSize_, LiveGlContext(), target_, sceneTargetFailed_};
    frameWhole_ = true;
    frameBoxes_.clear();
    // The census counts a whole frame's pixels, every one drawn.
    overLast_ = redraw_ != RedrawMode::Whole && targetKept_ && now == drawn_ && !censusNow_;
    if (limit_ && redraw_ != RedrawMode::Whole && targetKept_ && now == drawn_) {
        RedrawPlan plan = PlanRedraw(*limit_, frameSize_, redraw_ == RedrawMode::Union);
        // The census counts a whole frame's pixels, to compare with other
        // frames, and says what the plan would have drawn.
        if (censusNow_) {
            DrawCensus::ReportPlan(plan, limit_->size(), frameSize_);
        } else {
            frameWhole_ = plan.whole;
            frameBoxes_ = std::move(plan.boxes);
        }
    }
    limit_.reset();
    drawn_ = now;
}

bool Renderer::BindSceneTarget() {
    std::string error;
    if (sceneTarget_.Bind(sceneSize_, &error)) return true;
    Log("renderer: the 3D scene is drawn straight into the window" +
        std::string(window_.HasDepth() ? "" : ", which has no depth buffer") + ": " + error);
    SceneTargetFailed();
    return false;
}

void Renderer::SceneTargetFailed() {
    sceneTargetFailed_ = true;
    frameScale_ = 1.0f;
    sceneSize_ = frameSize_;
    sceneTarget_.Release();
    backdrop_.Drop();
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
}

void Renderer::Record(std::vector<MeshDraw>& list, const std::shared_ptr<Mesh>& mesh,
                      const glm::mat4& world, std::span<const Material> materials,
                      const CameraParams& camera) {
    if (!mesh) return;
    const size_t first = frameMaterials_.size();
    frameMaterials_.insert(frameMaterials_.end(), materials.begin(), materials.end());
    list.push_back({mesh, world, first, materials.size(), camera,
                    MeshFootprint(mesh->GetBounds(), world, camera, frameSize_.y)});
}

void Renderer::DrawBackdrop(const std::shared_ptr<Mesh>& mesh, const glm::mat4& world,
                            std::span<const Material> materials, const CameraParams& camera) {
    Record(backdropDraws_, mesh, world, materials, camera);
}

void Renderer::DrawMesh(const std::shared_ptr<Mesh>& mesh, const glm::mat4& world,
                        std::span<const Material> materials, const CameraParams& camera) {
    Record(meshDraws_, mesh, world, materials, camera);
}

void Renderer::DrawPicture(const std::shared_ptr<Texture>& picture, const PixelRect& rect,
                           const std::optional<PixelRect>& clip, glm::vec4 color, glm::vec4 uv) {
    if (rect.w <= 0.0f || rect.h <= 0.0f) return;
    Span whole{rect.x, rect.y, rect.x + rect.w, rect.y + rect.h};
    if (clip && !CutTo(whole, *clip)) return;
    // Outside its visible pieces a picture leaves every pixel as it was.
    std::array<Span, MAX_PIECES> spans;
    size_t count = 0;
    if (picture) {
        for (const TexelRect& piece : picture->VisiblePieces()) {
            const auto part = VisiblePart(rect, uv, {picture->Width(), picture->Height()}, piece);
            Span s = whole;
            if (part && CutTo(s, *part) && count < spans.size()) spans[count++] = s;
        }
    } else {
        spans[count++] = whole;
    }
    if (count == 0) return;
    // Blending reads every pixel back: a picture with no translucent texel,
    // drawn at full alpha, covers what is under it just as well without.
    const bool blended = color.a < 1.0f || (picture && picture->HasAlpha());
    // Nor does blending change a pixel that samples only opaque texels: a
    // panel's solid middle is drawn opaque, its rim round it blended. Its
    // texels are known before an upload of its own lets them go. A
    // repeating texture has smaller levels, where its rim runs into its
    // middle.
    const bool cut =
        blended && color.a >= 1.0f && picture && picture->WrapMode() == Texture::Wrap::ClampToEdge;
    const std::span<const TexelRect> opaque =
        cut ? std::span<const TexelRect>(picture->OpaqueAreas()) : std::span<const TexelRect>();
    // Where the texels come from: the picture's place on an atlas page, its
    // own texture, or for a plain rectangle a white patch on the page being
    // drawn (so it does not break the batch) or the white picture.
    PictureAtlas::Place place{0, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)};
    std::shared_ptr<Texture> owner;
    const unsigned current = pictureBatches_.empty() ? 0 : pictureBatches_.back().texture;
    if (picture) {
        if (const auto found = atlas_.Find(picture)) {
            place = *found;
        } else {
            place.texture = TextureOrWhite(picture, white_);
            owner = picture;
            idleTextures_.Drawn(picture, framesDrawn_);
        }
    } else if (const auto white = atlas_.WhiteOn(current)) {
        place = {current, *white};
    } else {
        place.texture = TextureOrWhite(nullptr, white_);
    }
    // Cutting the quad on the CPU (instead of a scissor per picture) keeps
    // neighbouring pictures of one texture in one draw call.
    const QuadSource source{place.texture, owner, rect, place.Map(uv), color, picture};
    for (size_t i = 0; i < count; ++i) {
        const Span& s = spans[i];
        if (opaque.empty()) {
            AddPictureQuad(source, s, blended);
            continue;
        }
        for (const PicturePiece& p :
             OpaqueParts(rect, uv, {picture->Width(), picture->Height()}, opaque, s))
            AddPictureQuad(source, p.edges, !p.opaque);
    }
}

void Renderer::AddPictureQuad(const QuadSource& from, const Edges& s, bool blended) {
    const PixelRect& rect = from.rect;
    const glm::vec4& uv = from.uv;
    const glm::vec4& color = from.color;
    auto U = [&](float x) { return uv.x + (uv.z - uv.x) * (x - rect.x) / rect.w; };
    // The rect's top edge shows the picture's top, v1; its bottom shows v0.
    auto V = [&](float y) { return uv.w - (uv.w - uv.y) * (y - rect.y) / rect.h; };
    const PixelRect quad{s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0};
    const PictureVertex a{s.x0, s.y0, U(s.x0), V(s.y0), color.r, color.g, color.b, color.a};
    const PictureVertex b{s.x1, s.y0, U(s.x1), V(s.y0), color.r, color.g, color.b, color.a};
    const PictureVertex c{s.x1, s.y1, U(s.x1), V(s.y1), color.r, color.g, color.b, color.a};
    const PictureVertex d{s.x0, s.y1, U(s.x0), V(s.y1), color.r, color.g, color.b, color.a};
    const int first = static_cast<int>(pictureVertices_.size());
    pictureVertices_.insert(pictureVertices_.end(), {a, b, c, a, c, d});
    const std::shared_ptr<Texture>& picture = from.picture;
    if (censusNow_)
        pictureCensus_.push_back(
            {"pictures", picture && !picture->Path().empty() ? picture->Path() : "(plain)", blended,
             picture ? glm::ivec2(picture->Width(), picture->Height()) : glm::ivec2(0),
             glm::vec2(quad.w, quad.h)});
    if (!blended) opaqueCover_.push_back(quad);
    const unsigned texture = from.texture;
    if (!pictureBatches_.empty() && pictureBatches_.back().texture == texture &&
        pictureBatches_.back().blended == blended) {
        PictureBatch& batch = pictureBatches_.back();
        batch.vertexCount += 6;
        const float x1 = std::max(batch.reach.x + batch.reach.w, s.x1);
        const float y1 = std::max(batch.reach.y + batch.reach.h, s.y1);
        batch.reach.x = std::min(batch.reach.x, s.x0);
        batch.reach.y = std::min(batch.reach.y, s.y0);
        batch.reach.w = x1 - batch.reach.x;
        batch.reach.h = y1 - batch.reach.y;
    } else {
        pictureBatches_.push_back({texture, from.owner, first, 6, blended, quad});
    }
}

void Renderer::MarkStartStep(const char* step) const {
    // The load scene's frame, the title's first and one more: where the
    // start's frames spend the main thread, which the driver's work on
    // them (its code for each program, first touches of new buffers) or a
    // wait for the frame before may take.
    constexpr long START_FRAMES = 3;
    if (framesDrawn_ >= START_FRAMES || !StartupMarksOn()) return;
    MarkStartup("frame " + std::to_string(framesDrawn_) + " " + step);
}

void Renderer::EndFrame() {
    MarkStartStep("recorded");
    // A frame with nothing in 3D (a load screen, say) needs no scene of its
    // own: the window's clear is all of it.
    const bool any3D = !meshDraws_.empty() || !backdropDraws_.empty();
    const bool scene = any3D && !sceneTargetFailed_ && BindSceneTarget();
    PlanBoxes();
    BackdropCache::Step step = BackdropCache::Step::Draw;
    if (!any3D) {
        bars_ = LayScene({}, frameSize_, frameSize_).bars;
    } else {
        step = PrepareBackdrop();
        if (scene) ComposeScene();
    }
    // Where the scene is drawn straight into the window it reaches under
    // every picture.
    if (frameWhole_ && overLast_ && same_ && (!any3D || scene)) PlanKept();
    same_.reset();
    if (target_ != windowFramebuffer_) {
        const float w = float(frameSize_.x), h = float(frameSize_.y);
        canvasFirstVertex_ = static_cast<int>(pictureVertices_.size());
        const PictureVertex a{0, 0, 0, 1, 1, 1, 1, 1}, b{w, 0, 1, 1, 1, 1, 1, 1};
        const PictureVertex c{w, h, 1, 0, 1, 1, 1, 1}, d{0, h, 0, 0, 1, 1, 1, 1};
        pictureVertices_.insert(pictureVertices_.end(), {a, b, c, a, c, d});
    }
    UploadPictures();
    MarkStartStep("targets bound, pictures uploaded");
    // The frame left drawing overlaps this one's making (its record, targets
    // and uploads), not its draws: a software GL bins the draws of a frame
    // that waits behind another in memory of their own, 1 to 4 MiB more
    // heap at play's peak.
    if (scene && window_.FrameInFlight()) DrawSceneAhead(step);
    MarkStartStep("drawn ahead");
    window_.FinishFrameInFlight();
    MarkStartStep("waited for the frame before");
    DrawPasses(any3D, step);
    if (target_ != windowFramebuffer_) DrawCanvas();
    MarkStartStep("drawn");
    glBindFramebuffer(GL_FRAMEBUFFER, windowFramebuffer_);
    sceneLayer_.reset();
    glBindVertexArray(0);
    glUseProgram(0);
    // Drop the frame's holds on meshes and textures now, not at the next frame.
    meshDraws_.clear();
    backdropDraws_.clear();
    frameMaterials_.clear();
    pictureBatches_.clear();
    if (censusNow_) {
        census_.Report(frameSize_, sceneSize_);
        pictureCensus_.clear();
        censusNow_ = false;
    }
    // Pages of pictures that are gone go back to the driver every few seconds.
    if (++framesDrawn_ % 300 == 0) atlas_.Sweep();
    idleTextures_.Sweep(framesDrawn_);
}

void Renderer::ComposeScene() {
    std::vector<PixelBox> viewports;
    const PixelRect* last = nullptr;
    for (const auto* list : {&backdropDraws_, &meshDraws_})
        for (const MeshDraw& d : *list)
            if (!last || !(d.camera.rect == *last)) {
                last = &d.camera.rect;
                viewports.push_back(SceneViewport(d.camera.rect, frameSize_, sceneSize_));
            }
    const SceneLayout layout = LayScene(viewports, frameSize_, sceneSize_);
    bars_ = layout.bars;
    if (layout.scene.Empty()) return;
    // Laid as an opaque picture: the pictures' program and sampling are
    // already built, where a blit would make a software GL build code of
    // its own on the first frame. Window pixel x maps to texel x times the
    // ratio, as the 3D pass's viewports were scaled.
    const PixelBox& b = layout.scene;
    const glm::vec2 size = glm::max(glm::vec2(frameSize_), glm::vec2(1.0f));
    const float x0 = float(b.x), x1 = float(b.x + b.w);
    const float top = size.y - float(b.y + b.h), bottom = size.y - float(b.y);
    const int first = static_cast<int>(pictureVertices_.size());
    const int count = AddSceneQuads({x0, top, x1, bottom});
    // Pixel for pixel there is nothing to blend, and the nearest texel costs
    // a software GL far less than a smooth sample.
    sceneTarget_.SetSmooth(sceneSize_ != frameSize_);
    sceneLayer_ = PictureBatch{sceneTarget_.ColorTexture(),
                               nullptr,
                               first,
                               count,
                               false,
                               PixelRect{x0, top, x1 - x0, bottom - top}};
    sceneBox_ = b;
}

int Renderer::AddSceneQuads(const Edges& scene) {
    // What an opaque picture drawn later covers would be stretched from the
    // scene for nothing: the scene is laid round it, and the 3D pass leaves
    // out what only those pixels would have read.
    const std::vector<Edges> holes = Holes(scene, opaqueCover_);
    scenePieces_ = Around(scene, holes);
    hiddenScene_ = HiddenScene(holes, frameSize_, sceneSize_);
    const glm::vec2 size = glm::max(glm::vec2(frameSize_), glm::vec2(1.0f));
    for (const Edges& p : scenePieces_) {
        const float u0 = p.x0 / size.x, u1 = p.x1 / size.x;
        const float vTop = (size.y - p.y0) / size.y, vBottom = (size.y - p.y1) / size.y;
        const PictureVertex a{p.x0, p.y0, u0, vTop, 1, 1, 1, 1};
        const PictureVertex c{p.x1, p.y0, u1, vTop, 1, 1, 1, 1};
        const PictureVertex d{p.x1, p.y1, u1, vBottom, 1, 1, 1, 1};
        const PictureVertex e{p.x0, p.y1, u0, vBottom, 1, 1, 1, 1};
        pictureVertices_.insert(pictureVertices_.end(), {a, c, d, a, d, e});
    }
    return int(scenePieces_.size()) * 6;
}

void Renderer::ClearBars(const std::vector<PixelBox>& bars) {
    bool cleared = false;
    for (PixelBox bar : bars) {
        // Only the part in the box being drawn.
        if (glBox_) bar = Intersection(bar, *glBox_);
        if (bar.Empty()) continue;
        // A bar an opaque picture will cover whole needs no clear first.
        if (BarCovered(bar)) continue;
        if (!cleared) {
            glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
            glEnable(GL_SCISSOR_TEST);
            cleared = true;
        }
        glScissor(bar.x, bar.y, bar.w, bar.h);
        glClear(GL_COLOR_BUFFER_BIT);
        if (censusNow_)
            census_.End({"clear", "bar beside the 3D scene", false, glm::ivec2(0),
                         glm::vec2(bar.w, bar.h), long(bar.w) * bar.h});
    }
    if (!cleared) return;
    if (glBox_)
        glScissor(glBox_->x, glBox_->y, glBox_->w, glBox_->h);
    else
        glDisable(GL_SCISSOR_TEST);
}

bool Renderer::BarCovered(const PixelBox& bar) const {
    const float top = float(frameSize_.y - (bar.y + bar.h));
    return std::any_of(opaqueCover_.begin(), opaqueCover_.end(), [&](const PixelRect& r) {
        return r.x <= float(bar.x) && r.y <= top && r.x + r.w >= float(bar.x + bar.w) &&
               r.y + r.h >= top + float(bar.h);
    });
}

void Renderer::PlanKept() {
    // A frame drawn whole because its scene moves still shows the pictures'
    // opaque parts over it as the last one did; drawing them again would
    // fill the same pixels with the same colours. An opaque quad is left
    // where it lies in what is the same, and the scene is not laid under
    // it; so is every quad inside it (a label on a button). Anything else
    // drawn there, over it or under it, would change its pixels: then it is
    // drawn as ever. The same areas keep a texel to spare all round, so they
    // are rounded to whole pixels as OpaquePart rounds a middle.
    constexpr float NOISE = 1.0f / 64.0f;
    std::vector<Edges> same;
    for (const PixelRect& r : *same_) {
        const Edges e{std::ceil(r.x - NOISE), std::ceil(r.y - NOISE), std::floor(r.x + r.w + NOISE),
                      std::floor(r.y + r.h + NOISE)};
        if (e.x1 > e.x0 && e.y1 > e.y0) same.push_back(e);
    }
    const auto inside = [](const Edges& a, const Edges& b) {
        return a.x0 >= b.x0 && a.y0 >= b.y0 && a.x1 <= b.x1 && a.y1 <= b.y1;
    };
    const auto overlap = [](const Edges& a, const Edges& b) {
        return std::max(a.x0, b.x0) < std::min(a.x1, b.x1) &&
               std::max(a.y0, b.y0) < std::min(a.y1, b.y1);
    };
    // AddPictureQuad's corners: the first vertex and the third.
    const auto quad = [&](int first) {
        const PictureVertex& a = pictureVertices_[size_t(first)];
        const PictureVertex& c = pictureVertices_[size_t(first) + 2];
        return Edges{a.x, a.y, c.x, c.y};
    };
    std::vector<Edges> still;
    for (const PictureBatch& batch : pictureBatches_) {
        if (batch.blended) continue;
        for (int v = batch.firstVertex; v < batch.firstVertex + batch.vertexCount; v += 6) {
            const Edges q = quad(v);
            if (std::none_of(same.begin(), same.end(),
                             [&](const Edges& e) { return inside(q, e); }))
                continue;
            if (std::any_of(scenePieces_.begin(), scenePieces_.end(),
                            [&](const Edges& p) { return overlap(q, p); }))
                continue;
            still.push_back(q);
        }
    }
    std::vector<Edges> cleared;
    for (const PixelBox& bar : bars_)
        if (!BarCovered(bar))
            cleared.push_back({float(bar.x), float(frameSize_.y - bar.y - bar.h),
                               float(bar.x + bar.w), float(frameSize_.y - bar.y)});
    kept_.assign(pictureVertices_.size() / 6, false);
    // What is drawn after all may overlap another still quad: until none does.
    const auto drop = [&](const Edges& drawn) {
        const auto end = std::remove_if(still.begin(), still.end(),
                                        [&](const Edges& s) { return overlap(drawn, s); });
        const bool any = end != still.end();
        still.erase(end, still.end());
        return any;
    };
    for (bool again = true; again && !still.empty();) {
        again = false;
        keptQuads_ = 0;
        for (const Edges& bar : cleared) again = drop(bar) || again;
        for (const PictureBatch& batch : pictureBatches_)
            for (int v = batch.firstVertex; v < batch.firstVertex + batch.vertexCount; v += 6) {
                const Edges q = quad(v);
                const bool keep = std::any_of(still.begin(), still.end(),
                                              [&](const Edges& s) { return inside(q, s); });
                kept_[size_t(v / 6)] = keep;
                if (keep)
                    ++keptQuads_;
                else
                    again = drop(q) || again;
            }
    }
    if (still.empty()) {
        kept_.clear();
        keptQuads_ = 0;
    }
}

unsigned Renderer::TextureOrWhite(const std::shared_ptr<Texture>& texture, Texture& white) {
    unsigned name = texture ? texture->Upload() : 0;
    return name ? name : white.Upload();
}

void Renderer::UseCamera(const CameraParams& camera) {
    currentCamera_ = &camera;
    const PixelBox v = SceneViewport(camera.rect, frameSize_, sceneSize_);
    glViewport(v.x, v.y, v.w, v.h);
    const glm::mat4 viewProjection = ProjectionMatrix(camera) * ViewMatrix(camera);
    glUniformMatrix4fv(uniforms_->viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    const glm::vec3 eye = CameraPosition(camera);
    glUniform3fv(uniforms_->eye, 1, glm::value_ptr(eye));
}

void Renderer::DrawPrimitive(const MeshDraw& draw, size_t primitive, bool transparentPass,
                             bool depthOnly) {
    const auto& gpu = draw.mesh->Upload();
    if (primitive >= gpu.size()) return;
    const Material& material = primitive < draw.materialCount
                                   ? frameMaterials_[draw.firstMaterial + primitive]
                                   : draw.mesh->Primitives()[primitive].material;
    if (material.transparent != transparentPass) return;
    if (depthOnly) UseDepthProgramFor(material);
    if (currentCamera_ != &draw.camera) UseCamera(draw.camera);
    glUniformMatrix4fv(uniforms_->model, 1, GL_FALSE, glm::value_ptr(draw.world));
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(draw.world));
    glUniformMatrix3fv(uniforms_->normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4f(uniforms_->uvTransform, material.mainTextureScale.x, material.mainTextureScale.y,
                material.mainTextureOffset.x, material.mainTextureOffset.y);
    glUniform4fv(uniforms_->color, 1, glm::value_ptr(material.color));
    glUniform1i(uniforms_->lit, material.unlit ? 0 : 1);
    glUniform1i(uniforms_->transparent, material.transparent ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, TextureOrWhite(material.mainTexture, whiteSurface_));
    glBindVertexArray(gpu[primitive].vertexArray);
    if (censusNow_) census_.Begin();
    glDrawElements(GL_TRIANGLES, gpu[primitive].indexCount, GL_UNSIGNED_INT, nullptr);
    if (censusNow_) {
        const auto& texture = material.mainTexture;
        census_.End({"scene",
                     (draw.mesh->Path().empty() ? "(made in code)" : draw.mesh->Path()) + "#" +
                         std::to_string(primitive),
                     material.transparent,
                     texture ? glm::ivec2(texture->Width(), texture->Height()) : glm::ivec2(0)});
    }
}

void Renderer::StartScene() {
    glViewport(0, 0, sceneSize_.x, sceneSize_.y);
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (censusNow_)
        census_.End({"clear", "colour and depth", false, glm::ivec2(0), glm::vec2(sceneSize_),
                     long(sceneSize_.x) * sceneSize_.y});
}

void Renderer::DrawPasses(bool any3D, BackdropCache::Step step) {
    // Each target bound once, and every box of a pass drawn before the
    // next: a software GL runs its queued work on all its threads whenever
    // the framebuffer changes, so the frame's flushes do not grow with its
    // boxes.
    if (any3D) {
        glBindFramebuffer(GL_FRAMEBUFFER,
                          sceneTargetFailed_ ? target_ : sceneTarget_.Framebuffer());
        const std::vector<PixelBox> boxes =
            frameWhole_ ? std::vector<PixelBox>{} : SceneBoxes(frameBoxes_, frameSize_, sceneSize_);
        if (step == BackdropCache::Step::Copy) CopyBackdrop(boxes);
        // (A frame in boxes may have none in the scene.)
        if (step == BackdropCache::Step::Copy && !backdropDepthDrawn_ && !meshDraws_.empty() &&
            (frameWhole_ || !boxes.empty()))
            DrawBackdropDepth(boxes);
        // Back from the scene's pixels to the window's, for what reaches a box.
        const glm::vec2 k = glm::vec2(frameSize_) / glm::max(glm::vec2(sceneSize_), 1.0f);
        EachBox(
            boxes,
            [&](const PixelBox& b) {
                glBox_ = b;
                return PixelRect{float(b.x) * k.x, float(sceneSize_.y - b.y - b.h) * k.y,
                                 float(b.w) * k.x, float(b.h) * k.y};
            },
            [&] { DrawScene(step); });
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    EachBox(
        frameBoxes_,
        [&](const PixelBox& b) {
            glBox_ = b;
            return PixelRect{float(b.x), float(frameSize_.y - b.y - b.h), float(b.w), float(b.h)};
        },
        [&] {
            ClearBars(bars_);
            DrawPictures();
        });
}

template <typename Reach, typename Pass>
void Renderer::EachBox(std::span<const PixelBox> boxes, Reach&& reach, Pass&& pass) {
    if (frameWhole_) return pass();
    glEnable(GL_SCISSOR_TEST);
    for (const PixelBox& b : boxes) {
        glScissor(b.x, b.y, b.w, b.h);
        box_ = reach(b);
        pass();
    }
    box_.reset();
    glBox_.reset();
    glDisable(GL_SCISSOR_TEST);
}

bool Renderer::OutOfBox(const PixelRect& reach) const {
    if (!box_) return false;
    const PixelRect& b = *box_;
    return reach.x >= b.x + b.w || b.x >= reach.x + reach.w || reach.y >= b.y + b.h ||
           b.y >= reach.y + reach.h;
}

BackdropCache::Step Renderer::PrepareBackdrop() {
    // A kept backdrop needs a framebuffer of the scene's own to copy into.
    BackdropCache::Step step = BackdropCache::Step::Draw;
    backdropDepthDrawn_ = false;
    if (!sceneTargetFailed_) {
        BackdropCache::Key key{{}, light_, clearColor_, sceneSize_, LiveGlContext()};
        for (const MeshDraw& d : backdropDraws_)
            key.draws.push_back(
                {d.mesh,
                 d.world,
                 {frameMaterials_.begin() + std::ptrdiff_t(d.firstMaterial),
                  frameMaterials_.begin() + std::ptrdiff_t(d.firstMaterial + d.materialCount)},
                 d.camera});
        step = backdrop_.Plan(std::move(key));
    }
    if (step != BackdropCache::Step::Keep) return step;
    std::string error;
    if (!backdrop_.Image().Bind(sceneSize_, &error, &sceneTarget_)) {
        Log("renderer: the backdrop is drawn every frame: " + error);
        backdrop_.Drop();
        return BackdropCache::Step::Draw;
    }
    // The kept picture is made whole, whatever part of the window this frame
    // draws, and leaves the backdrop's depth in the scene's depth buffer.
    StartScene();
    UseSurfaceProgram();
    DrawMeshList(backdropDraws_);
    backdropDepthDrawn_ = true;
    return BackdropCache::Step::Copy;
}

void Renderer::DrawScene(BackdropCache::Step step) {
    if (step != BackdropCache::Step::Copy) StartScene();
    if (meshDraws_.empty() && (backdropDraws_.empty() || step == BackdropCache::Step::Copy)) return;
    UseSurfaceProgram();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    HideCoveredScene();
    if (step != BackdropCache::Step::Copy) DrawMeshList(backdropDraws_);
    DrawMeshList(meshDraws_);
}

void Renderer::HideCoveredScene() {
    // A software GL tests depth before it runs the surface shader, and skips
    // the shader (its texture lookups and lighting) for a block of pixels
    // that all fail; a phone's GPU rejects them early as well. The nearest
    // depth is laid by a quad drawn as an unlit, untextured surface, in the
    // very state the meshes draw in: a scissored clear would have the driver
    // build and keep a program of its own (some 2 MiB, and its time at the
    // start). The colour it leaves there is never shown.
    if (hiddenScene_.empty()) return;
    if (!nearQuad_) nearQuad_ = MakeQuad(2.0f, 2.0f);  // x and y from -1 to 1
    const auto& gpu = nearQuad_->Upload();
    if (gpu.empty()) return;
    glViewport(0, 0, sceneSize_.x, sceneSize_.y);
    const glm::mat4 clip(1.0f);  // the quad's corners are where it lands
    glUniformMatrix4fv(uniforms_->viewProjection, 1, GL_FALSE, glm::value_ptr(clip));
    glUniformMatrix3fv(uniforms_->normalMatrix, 1, GL_FALSE, glm::value_ptr(glm::mat3(1.0f)));
    glUniform4f(uniforms_->uvTransform, 1.0f, 1.0f, 0.0f, 0.0f);
    glUniform4f(uniforms_->color, 1.0f, 1.0f, 1.0f, 1.0f);
    glUniform1i(uniforms_->lit, 0);
    glUniform1i(uniforms_->transparent, 0);
    glBindTexture(GL_TEXTURE_2D, whiteSurface_.Upload());
    glBindVertexArray(gpu[0].vertexArray);
    const glm::vec2 size = glm::max(glm::vec2(sceneSize_), glm::vec2(1.0f));
    for (const PixelBox& hole : hiddenScene_) {
        // The box being drawn scissors the rest.
        if (glBox_ && Intersection(hole, *glBox_).Empty()) continue;
        const glm::vec2 from = glm::vec2(hole.x, hole.y) / size * 2.0f - 1.0f;
        const glm::vec2 to = glm::vec2(hole.x + hole.w, hole.y + hole.h) / size * 2.0f - 1.0f;
        // At z = -1, the near plane: depth 0, which no mesh is nearer than.
        glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3((from + to) * 0.5f, -1.0f));
        model = glm::scale(model, glm::vec3((to - from) * 0.5f, 1.0f));
        glUniformMatrix4fv(uniforms_->model, 1, GL_FALSE, glm::value_ptr(model));
        glDrawElements(GL_TRIANGLES, gpu[0].indexCount, GL_UNSIGNED_INT, nullptr);
        if (censusNow_)
            census_.End({"clear", "depth under opaque pictures", false, glm::ivec2(0),
                         glm::vec2(hole.w, hole.h), hole.Area()});
    }
    // The meshes set their cameras' again.
    currentCamera_ = nullptr;
}

PixelBox Renderer::DepthBox() const {
    // Only what the frame's meshes meet needs the backdrop's depth: where
    // none lands, the depth left from frames before is never read. One box
    // round them all: each box costs the backdrop's draws and their set-up
    // again, where depth alone costs little a pixel.
    const PixelBox all{0, 0, sceneSize_.x, sceneSize_.y};
    std::vector<PixelRect> reaches;
    for (const MeshDraw& d : meshDraws_) {
        if (!d.reach) return all;
        reaches.push_back(*d.reach);
    }
    const RedrawPlan plan = PlanRedraw(reaches, frameSize_, true);
    if (plan.whole) return all;
    const std::vector<PixelBox> boxes = SceneBoxes(plan.boxes, frameSize_, sceneSize_);
    return boxes.empty() ? PixelBox{} : boxes.front();
}

void Renderer::DrawBackdropDepth(std::span<const PixelBox> boxes) {
    // Cleared whole: a software GL clears a whole buffer tile by tile as it
    // draws, where a part of one costs a quad through shaders of its own.
    // No depth the frame does not draw again is ever read.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Once for all the frame's boxes, round them: a software GL keeps a copy
    // of the draws' state with its work at every change of program or colour
    // writes, so a pass per box cost megabytes of its heap.
    PixelBox in = DepthBox();
    if (!boxes.empty()) {
        PixelBox all = boxes.front();
        for (const PixelBox& b : boxes) all = Union(all, b);
        in = Intersection(in, all);
    }
    if (in.Empty()) return;
    // The same draws as the kept picture's, through the same vertex shader,
    // so the depths are the same to the last bit; the copied colour is left
    // as it is.
    UseSurfaceProgram();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_SCISSOR_TEST);
    glScissor(in.x, in.y, in.w, in.h);
    DrawMeshList(backdropDraws_, true);
    glDisable(GL_SCISSOR_TEST);
    if (uniforms_ != &surfaceUniforms_) {
        uniforms_ = &surfaceUniforms_;
        glUseProgram(surfaceProgram_.Name());
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (censusNow_)
        census_.End({"scene", "kept backdrop's depth", false, glm::ivec2(0), glm::vec2(in.w, in.h),
                     in.Area()});
}

void Renderer::DrawSceneAhead(BackdropCache::Step step) {
    // A software GL builds the code of a draw's program and state at its
    // first draw, on this thread, and first draws upload their meshes and
    // textures: done while the frame left in flight is still drawing, that
    // time is hidden in the wait for it. Every triangle is discarded before
    // it is rasterized, so nothing is drawn, and the frame's own draws follow
    // as always. (An empty scissor instead held 1 MiB more of the driver's
    // heap through play.) Only the first frame in flight is drawn ahead: by
    // the next most of that is done, and drawing ahead again left 1.5 to 5
    // MiB more at play's peak for no shorter start.
    if (censusNow_ || sceneDrawnAhead_) return;
    sceneDrawnAhead_ = true;
    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget_.Framebuffer());
    glViewport(0, 0, sceneSize_.x, sceneSize_.y);
    glEnable(GL_RASTERIZER_DISCARD);
    UseSurfaceProgram();
    if (step != BackdropCache::Step::Copy) DrawMeshList(backdropDraws_);
    DrawMeshList(meshDraws_);
    glDisable(GL_RASTERIZER_DISCARD);
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
}

void Renderer::UseDepthProgramFor(const Material& material) {
    if (!depthProgramTried_) {
        depthProgramTried_ = true;
        std::string error;
        const ProgramCache cache(programCache_);
        depthProgram_ = ShaderProgram::Build(shaders::SURFACE_VERTEX, shaders::DEPTH_FRAGMENT,
                                             window_.IsGles(), &error, &cache);
        if (depthProgram_)
            depthUniforms_ = UniformsOf(*depthProgram_);
        else
            Log("renderer: the kept backdrop's depth is drawn with the surface shader: " + error);
    }
    // An opaque surface's shader cuts texels below half alpha; one whose
    // texture has none below full alpha cuts nothing.
    const bool cuts = material.mainTexture && material.mainTexture->HasAlpha();
    const SurfaceUniforms* want = depthProgram_ && !cuts ? &depthUniforms_ : &surfaceUniforms_;
    if (want == uniforms_) return;
    uniforms_ = want;
    glUseProgram(want == &depthUniforms_ ? depthProgram_->Name() : surfaceProgram_.Name());
    currentCamera_ = nullptr;
}

void Renderer::UseSurfaceProgram() {
    glUseProgram(surfaceProgram_.Name());
    const glm::vec3 toLight = -glm::normalize(light_.direction);
    const glm::vec3 lightColor = light_.color * light_.intensity;
    uniforms_ = &surfaceUniforms_;
    glUniform3fv(uniforms_->toLight, 1, glm::value_ptr(toLight));
    glUniform3fv(uniforms_->lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(uniforms_->ambient, 1, glm::value_ptr(light_.ambient));
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
}

void Renderer::CopyBackdrop(std::span<const PixelBox> boxes) {
    backdrop_.Image().CopyTo(sceneTarget_, boxes);
    if (censusNow_)
        census_.End({"scene", "kept backdrop", false, sceneSize_, glm::vec2(sceneSize_),
                     long(sceneSize_.x) * sceneSize_.y});
}

void Renderer::DrawMeshList(const std::vector<MeshDraw>& draws, bool depthOnly) {
    if (draws.empty()) return;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    currentCamera_ = nullptr;
    lateDraws_.clear();
    for (size_t d = 0; d < draws.size(); ++d) {
        const MeshDraw& draw = draws[d];
        if (draw.reach && OutOfBox(*draw.reach)) continue;
        const auto& primitives = draw.mesh->Primitives();
        for (size_t p = 0; p < primitives.size(); ++p) {
            const Material& m = p < draw.materialCount ? frameMaterials_[draw.firstMaterial + p]
                                                       : primitives[p].material;
            if (m.transparent) {
                // Translucent surfaces leave the depth as it was.
                if (depthOnly) continue;
                const glm::vec3 centre(draw.world * glm::vec4(draw.mesh->GetBounds().Center(), 1));
                const glm::vec3 eye = CameraPosition(draw.camera);
                lateDraws_.push_back({d, p, glm::dot(centre - eye, CameraForward(draw.camera))});
            } else {
                DrawPrimitive(draw, p, false, depthOnly);
            }
        }
    }
    if (!lateDraws_.empty()) {
        std::stable_sort(
            lateDraws_.begin(), lateDraws_.end(),
            [](const LateDraw& a, const LateDraw& b) { return a.distance > b.distance; });
        glEnable(GL_BLEND);
        // Colour blends by alpha; the frame's own alpha stays opaque.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const auto& late : lateDraws_) DrawPrimitive(draws[late.draw], late.primitive, true);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    currentCamera_ = nullptr;
}

void Renderer::UploadPictures() {
    if (pictureVertices_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, pictureBuffer_);
    // A fresh store each frame lets the driver keep drawing last frame's data.
    glBufferData(GL_ARRAY_BUFFER, pictureVertices_.size() * sizeof(PictureVertex),
                 pictureVertices_.data(), GL_STREAM_DRAW);
}

void Renderer::DrawCanvas() {
    glBindFramebuffer(GL_FRAMEBUFFER, windowFramebuffer_);
    glViewport(0, 0, frameSize_.x, frameSize_.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(pictureProgram_.Name());
    glUniform2f(pictureWindowSize_, static_cast<float>(std::max(frameSize_.x, 1)),
                static_cast<float>(std::max(frameSize_.y, 1)));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(pictureArray_);
    glBindTexture(GL_TEXTURE_2D, canvas_.ColorTexture());
    glDrawArrays(GL_TRIANGLES, canvasFirstVertex_, 6);
}

void Renderer::DrawPictures() {
    atlas_.WritePending();
    if (pictureBatches_.empty() && !sceneLayer_) return;
    glViewport(0, 0, frameSize_.x, frameSize_.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(pictureProgram_.Name());
    glUniform2f(pictureWindowSize_, static_cast<float>(std::max(frameSize_.x, 1)),
                static_cast<float>(std::max(frameSize_.y, 1)));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(pictureArray_);
    bool blending = true;
    if (sceneLayer_) {
        glDisable(GL_BLEND);
        blending = false;
        glBindTexture(GL_TEXTURE_2D, sceneLayer_->texture);
        if (censusNow_) census_.Begin();
        glDrawArrays(GL_TRIANGLES, sceneLayer_->firstVertex, sceneLayer_->vertexCount);
        if (censusNow_)
            census_.End({"compose", "3D scene onto the window", false, sceneTarget_.Size(),
                         glm::vec2(sceneBox_.w, sceneBox_.h)});
    }
    for (const auto& batch : pictureBatches_) {
        if (OutOfBox(batch.reach)) continue;
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        if (batch.blended != blending) {
            blending = batch.blended;
            if (blending)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        if (!censusNow_ && kept_.empty()) {
            glDrawArrays(GL_TRIANGLES, batch.firstVertex, batch.vertexCount);
            continue;
        }
        if (!censusNow_) {
            // The runs of quads between those left as they are.
            const int end = batch.firstVertex + batch.vertexCount;
            for (int v = batch.firstVertex; v < end;) {
                while (v < end && kept_[size_t(v / 6)]) v += 6;
                int run = v;
                while (run < end && !kept_[size_t(run / 6)]) run += 6;
                if (run > v) glDrawArrays(GL_TRIANGLES, v, run - v);
                v = run;
            }
            continue;
        }
        for (int quad = batch.firstVertex; quad < batch.firstVertex + batch.vertexCount;
             quad += 6) {
            census_.Begin();
            glDrawArrays(GL_TRIANGLES, quad, 6);
            census_.End(pictureCensus_[size_t(quad / 6)]);
        }
    }
    glDisable(GL_BLEND);
}

bool Renderer::Screenshot(const std::filesystem::path& file) {
    const glm::ivec2 size = window_.DrawableSize();
    if (size.x <= 0 || size.y <= 0) {
        Log("screenshot: " + file.string() + " not written: the window has no pixels");
        return false;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(size.x) * size.y * 4);
    // Errors left over from drawing must not be taken for a failed read.
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // RGBA bytes is the one read format every GL and GLES must support.
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        Log("screenshot: " + file.string() + " not written: reading the frame failed (GL error " +
            std::to_string(e) + ")");
        return false;
    }
    // The screen is opaque: keep RGB and drop the frame's alpha.
    std::vector<uint8_t> rgb(static_cast<size_t>(size.x) * size.y * 3);
    for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    std::string error;
    if (!WritePngBottomUp(file, size.x, size.y, 3, rgb.data(), &error)) {
        Log("screenshot: " + file.string() + " not written: " + error);
        return false;
    }
    return true;
}

}  // namespace mj
