#pragma once
// What the frame loop draws through, once per frame, on the main thread:
//
//   BeginFrame(clear) -> DrawMesh... -> DrawPicture... -> EndFrame()
//   -> Screenshot(file) (optional) -> Window::SwapBuffers()
//
// Meshes are the 3D pass: backdrops, then opaque surfaces in submission
// order, then transparent ones far to near, each through its own camera. Pictures are
// the GUI pass, drawn after all meshes in submission order, over
// everything. Draw calls only record; EndFrame draws. The renderer keeps
// what it was handed (meshes, textures) alive until EndFrame.
//
// Renderer (gl_renderer.h) draws with OpenGL; NullRenderer (null_renderer.h)
// draws nothing, for headless runs.
#include <filesystem>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <span>

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace mj {

struct DirectionalLight {
    glm::vec3 direction{0.3f, -1.0f, 0.5f};  // the way the light travels, any length
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    glm::vec3 ambient{0.4f};  // added to every lit surface
    bool operator==(const DirectionalLight&) const = default;
};

class IRenderer {
  public:
    virtual ~IRenderer() = default;

    virtual void SetLight(const DirectionalLight& light) = 0;

    // Clears the whole window (colour and depth).
    virtual void BeginFrame(glm::vec4 clearColor) = 0;

    // `materials[i]` replaces primitive i's own material; primitives past the
    // end of `materials` keep theirs. A camera rect of zero size means the
    // whole window.
    virtual void DrawMesh(const std::shared_ptr<Mesh>& mesh, const glm::mat4& world,
                          std::span<const Material> materials, const CameraParams& camera) = 0;
    // As DrawMesh, for a mesh behind everything else that seldom changes
    // (the ground, the sky): backdrops are drawn before all other meshes,
    // and a renderer may keep their picture from frame to frame while none
    // of what makes it (meshes, places, materials, cameras, light, clear
    // colour, size) changes.
    virtual void DrawBackdrop(const std::shared_ptr<Mesh>& mesh, const glm::mat4& world,
                              std::span<const Material> materials, const CameraParams& camera) = 0;

    // A picture stretched over `rect` (pixels from the TOP-left of the
    // window), multiplied by `color`, cut to `clip` (same units) when given.
    // `uv` = (u0, v0, u1, v1) is the part of the picture to show, v = 0 at
    // its bottom. A null picture draws a plain `color` rectangle.
    virtual void DrawPicture(const std::shared_ptr<Texture>& picture, const PixelRect& rect,
                             const std::optional<PixelRect>& clip, glm::vec4 color,
                             glm::vec4 uv = {0.0f, 0.0f, 1.0f, 1.0f}) = 0;

    virtual void EndFrame() = 0;

    // The next frame differs from the last one drawn only in `areas`
    // (window pixels from the top-left; none: nowhere), so the renderer may
    // draw only those, over what is left of the last. A frame not told so
    // is drawn whole.
    virtual void LimitNextFrame(std::span<const PixelRect> areas) { (void)areas; }
    // The next frame, drawn whole, shows in `areas` (window pixels from the
    // top-left) what the last one drawn shows there, so the renderer may
    // leave them as they are where it draws over the last frame.
    virtual void SameInNextFrame(std::span<const PixelRect> areas) { (void)areas; }

    // How many window pixels one pixel of the 3D pass spans, each way, in a
    // window of `drawable` pixels: 1 where meshes are drawn at the window's
    // own resolution, more where the scene is drawn smaller and stretched.
    virtual float ScenePixel(glm::ivec2 drawable) const {
        (void)drawable;
        return 1.0f;
    }

    // Writes the finished frame (after EndFrame, before the swap) to a PNG,
    // upright. False and a log line when it cannot.
    virtual bool Screenshot(const std::filesystem::path& file) = 0;
};

}  // namespace mj
