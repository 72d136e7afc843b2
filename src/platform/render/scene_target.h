#pragma once
// A framebuffer of a colour texture and a depth renderbuffer, remade when
// the size changes: what the 3D pass draws into (at the scale of
// scene_scale.h), laid over the window as a picture (scene_layout.h), and
// what a kept backdrop is held in (backdrop_cache.h). Made without depth, it
// is the canvas a window whose back buffer forgets the last frame is drawn
// on (gl_renderer.h); made without depth and bound with another target's,
// it draws against that one's depth buffer, which the two then share (a
// depth buffer of the scene's size is as large as its colour). Only what
// OpenGL ES 3.0 (and so WebGL 2) has.
// Needs the window's context current; names made in a context that is gone are forgotten, not
// deleted.
#include <cstdint>
#include <glm/vec2.hpp>
#include <span>
#include <string>

#include "platform/render/pixel_box.h"

namespace mj {

class SceneTarget {
  public:
    explicit SceneTarget(bool depth = true) : withDepth_(depth) {}
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Makes it `size` (if it is not already) and binds it for drawing.
    // False, with the reason in `error`, when the driver cannot make it;
    // the binding is then left as it was. A target made without depth draws
    // against `depthOf`'s (bound at this size first), remade whenever that
    // one's depth buffer is another.
    bool Bind(glm::ivec2 size, std::string* error, const SceneTarget* depthOf = nullptr);
    // Copies colour and depth (where both have one of their own), pixel for
    // pixel, into `other` (of the same size), all of it or only `boxes`,
    // and leaves `other` bound. Where the
    // GL copies images (gl_api.h) they are copied as they are; elsewhere
    // they are blitted with the scissor test off: a software GL copies the
    // colour's memory for an unscissored blit, but draws a scissored one,
    // and any blit of depth, as quads through shaders of its own.
    void CopyTo(const SceneTarget& other, std::span<const PixelBox> boxes = {}) const;
    glm::ivec2 Size() const { return size_; }
    unsigned Framebuffer() const { return framebuffer_; }
    // The colour, a texture clamped at its edges and sampled smoothly
    // unless SetSmooth(false) asked for the nearest texel.
    unsigned ColorTexture() const { return color_; }
    void SetSmooth(bool smooth);
    // Gives the renderbuffers back to the driver.
    void Release();

  private:
    void CopyImages(const SceneTarget& other, std::span<const PixelBox> parts) const;
    void BlitImages(const SceneTarget& other, std::span<const PixelBox> parts) const;
    unsigned framebuffer_ = 0;
    unsigned color_ = 0;  // a texture
    unsigned depth_ = 0;
    unsigned sharedDepth_ = 0;  // another target's, not ours to delete
    uint64_t depthMade_ = 0;    // which making of depth_ (none: 0)
    uint64_t sharedMade_ = 0;   // and of sharedDepth_
    glm::ivec2 size_{0};
    uint64_t context_ = 0;
    bool smooth_ = true;
    bool withDepth_ = true;
};

}  // namespace mj
