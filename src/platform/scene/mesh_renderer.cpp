/*
 * Gives each mesh renderer its own materials and draws the scene in two steps: one walk over the
 * engine's objects collects cameras and meshes, then each camera draws the whole mesh list.
 */
#include "platform/scene/mesh_renderer.h"

#include <algorithm>

#include "platform/render/renderer.h"
#include "platform/scene/camera.h"

namespace mj {

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    // Cleared even for a null mesh, so no slots of the old one remain. Slot numbers follow the
    // order of the primitives, and earlier changes to materials are lost.
    materials_.clear();
    if (mesh_)
        for (auto& p : mesh_->Primitives()) materials_.push_back(p.material);
}

void MeshRenderer::SetAnimatedTextureOffset(int materialSlot, const glm::vec2& offset) {
    // A slot this mesh does not have is ignored.
    if (materialSlot >= 0 && materialSlot < int(materials_.size()))
        materials_[materialSlot].mainTextureOffset = offset;
}

void RenderScene(Engine& engine, IRenderer& renderer) {
    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> meshes;
    engine.ForEachObject([&](Object& o) {
        if (!o.ActiveInHierarchy()) return;
        for (auto& c : o.Components()) {
            if (c->IsDestroyed()) continue;
            if (auto* cam = dynamic_cast<Camera*>(c.get())) cameras.push_back(cam);
            if (auto* mr = dynamic_cast<MeshRenderer*>(c.get()))
                if (mr->visible && mr->GetMesh()) meshes.push_back(mr);
        }
    });
    // The frame begins once for all cameras, so the first one collected decides the colour; with
    // no camera the frame is still begun, in opaque black.
    glm::vec4 clear = cameras.empty() ? glm::vec4(0, 0, 0, 1) : cameras.front()->clearColor;
    renderer.BeginFrame(clear);
    for (Camera* cam : cameras) {
        CameraParams params = cam->Params();
        for (MeshRenderer* mr : meshes) {
            const glm::mat4 world = mr->GetObject().GetTransform().WorldMatrix();
            if (mr->backdrop)
                renderer.DrawBackdrop(mr->GetMesh(), world, mr->Materials(), params);
            else
                renderer.DrawMesh(mr->GetMesh(), world, mr->Materials(), params);
        }
    }
}

}  // namespace mj
