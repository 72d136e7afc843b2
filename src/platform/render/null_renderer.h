#pragma once
// The renderer of headless runs: accepts every call and draws nothing.
// Screenshots fail with a log line, since there is no picture to take.
#include "platform/render/renderer.h"

namespace mj {

class NullRenderer : public IRenderer {
  public:
    void SetLight(const DirectionalLight&) override {}
    void BeginFrame(glm::vec4) override {}
    void DrawMesh(const std::shared_ptr<Mesh>&, const glm::mat4&, std::span<const Material>,
                  const CameraParams&) override {}
    void DrawBackdrop(const std::shared_ptr<Mesh>&, const glm::mat4&, std::span<const Material>,
                      const CameraParams&) override {}
    void DrawPicture(const std::shared_ptr<Texture>&, const PixelRect&,
                     const std::optional<PixelRect>&, glm::vec4,
                     glm::vec4 = {0.0f, 0.0f, 1.0f, 1.0f}) override {}
    void EndFrame() override {}
    bool Screenshot(const std::filesystem::path& file) override;
};

}  // namespace mj
