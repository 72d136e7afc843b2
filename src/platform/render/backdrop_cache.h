#pragma once
// Keeps the picture of a frame's backdrops (see renderer.h) from frame to
// frame, so that the ground and the sky, which cover most of the screen,
// are shaded once and then copied. Each frame the renderer hands Plan()
// everything that makes the backdrop's picture (its key) and is told:
//
//   Draw  it changed since the last frame (a camera moving, a colour
//         fading): draw it into the scene as ever; nothing is kept;
//   Keep  it is as it was last frame: draw it into Image(), then copy that
//         into the scene;
//   Copy  Image() holds it: copy that into the scene and draw nothing.
//
// Waiting one frame before keeping means a backdrop that changes every
// frame never pays for the copy. Image() holds the backdrop's colour at the
// scene's size and draws against the scene's depth buffer, so no second one
// as large as the colour is held: the Keep step leaves the backdrop's depth
// there, and after a copy the renderer draws the backdrop again with colour
// writes off where the frame's meshes land, so what is drawn after the copy
// meets the same depths as if the backdrop had been drawn. A key holds its
// meshes and textures alive until the next key without them. Main thread.
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_target.h"

namespace mj {

class BackdropCache {
  public:
    struct Draw {
        std::shared_ptr<Mesh> mesh;
        glm::mat4 world{1.0f};
        std::vector<Material> materials;
        CameraParams camera;
        bool operator==(const Draw&) const = default;
    };
    struct Key {
        std::vector<Draw> draws;
        DirectionalLight light;
        glm::vec4 clear{0.0f};
        glm::ivec2 size{0};
        uint64_t context = 0;  // a picture kept in a context that is gone is gone
        bool operator==(const Key&) const = default;
    };
    enum class Step { Draw, Keep, Copy };

    Step Plan(Key key);
    // Where a Keep step draws, and a Copy step copies from: bound with the
    // scene's target, whose depth it shares.
    SceneTarget& Image() { return image_; }
    // Forgets the kept picture (say, when Image() could not be made).
    void Drop();

  private:
    Key last_;
    Key kept_;
    bool holding_ = false;
    SceneTarget image_{false};
};

}  // namespace mj
