#pragma once
// Draws a frame only when it would look different from the last one drawn,
// and then only where it would. It stands in front of the renderer the
// frame loop draws through: the frame's calls are recorded
// (frame_record.h), and EndFrame hands them on only when the record does
// not look like the frame on the screen (what moved entirely behind an
// opaque picture does not count), so a screen at rest costs nothing to
// fill; with them it tells the renderer which parts of the window changed
// (LimitNextFrame), so a bob in a corner fills only that corner. The
// caller then swaps only when Drawn().
//
// What the calls cannot show, the caller tells with Invalidate(): a window
// resized, exposed or shown again (its pixels may be gone), an input event.
// The next frame is then drawn whole whatever it holds. The first frame
// always is.
// Screenshot() of a frame that was not drawn draws it again first, so the
// picture written is the frame's own.
#include <memory>

#include "platform/render/frame_record.h"
#include "platform/render/renderer.h"

namespace mj {

class RedrawGate : public IRenderer {
  public:
    explicit RedrawGate(std::unique_ptr<IRenderer> inner) : inner_(std::move(inner)) {}

    void SetLight(const DirectionalLight& light) override { light_ = light; }
    void BeginFrame(glm::vec4 clearColor) override {
        frame_.Begin(screen_, clearColor, light_, inner_->ScenePixel(screen_));
    }
    void DrawMesh(const std::shared_ptr<Mesh>& mesh, const glm::mat4& world,
                  std::span<const Material> materials, const CameraParams& camera) override {
        frame_.AddMesh(mesh, world, materials, camera);
    }
    void DrawBackdrop(const std::shared_ptr<Mesh>& mesh, const glm::mat4& world,
                      std::span<const Material> materials, const CameraParams& camera) override {
        frame_.AddMesh(mesh, world, materials, camera, true);
    }
    void DrawPicture(const std::shared_ptr<Texture>& picture, const PixelRect& rect,
                     const std::optional<PixelRect>& clip, glm::vec4 color,
                     glm::vec4 uv = {0.0f, 0.0f, 1.0f, 1.0f}) override {
        frame_.AddPicture(picture, rect, clip, color, uv);
    }
    void EndFrame() override;
    bool Screenshot(const std::filesystem::path& file) override;

    // The window's size in pixels, for the frames from the next one on.
    void SetScreenSize(glm::ivec2 size) { screen_ = size; }
    // The next frame is drawn whole, changed or not: the window's pixels
    // may be gone.
    void Invalidate() { invalid_ = true; }
    // The next frame is drawn (and so swapped), changed or not, but only
    // where it changed.
    void DrawNext() { drawNext_ = true; }
    // Whether the last EndFrame (or a Screenshot after it) drew: a swap shows something new.
    bool Drawn() const { return drawn_; }
    // Frames drawn so far, of those that ended.
    long FramesDrawn() const { return framesDrawn_; }
    long FramesEnded() const { return framesEnded_; }

  private:
    void DrawFrame(const FrameRecord::Change& change);

    std::unique_ptr<IRenderer> inner_;
    DirectionalLight light_;
    glm::ivec2 screen_{0};
    FrameRecord frame_;  // the frame being made; after EndFrame, the one that ended
    FrameRecord shown_;  // the last frame drawn
    bool invalid_ = true;
    bool drawNext_ = false;
    bool drawn_ = false;
    long framesDrawn_ = 0;
    long framesEnded_ = 0;
};

}  // namespace mj
