#pragma once
// MeshRenderer: draws a mesh at its object's world transform. It owns its
// materials (one per primitive, copied from the mesh when it is set), so an
// object that recolours or retextures itself changes no one else.
#include <memory>
#include <vector>

#include "platform/anim/animated_material_target.h"
#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace mj {

class MeshRenderer : public Component, public AnimatedMaterialTarget {
  public:
    void SetMesh(std::shared_ptr<Mesh> mesh);
    const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
    std::vector<Material>& Materials() { return materials_; }
    bool visible = true;
    // Behind everything else and seldom changing (the ground, the sky): the
    // renderer may keep its picture between frames (see renderer.h).
    bool backdrop = false;

    // Animation clips move texture offsets (atlas cells) through this.
    void SetAnimatedTextureOffset(int materialSlot, const glm::vec2& offset) override;

  private:
    std::shared_ptr<Mesh> mesh_;
    std::vector<Material> materials_;
};

// Draws every visible mesh through every active camera.
class IRenderer;
void RenderScene(Engine& engine, IRenderer& renderer);

}  // namespace mj
