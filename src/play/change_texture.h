#pragma once
// CS_ChangeTexture: puts a texture loaded by path ("Texture/" + path) on every
// material of its object's renderer that already has a main texture, so the
// untextured parts of a model (eyes, trim) keep their colours. The prize
// objects call it once, right after they are made.
//
// A path that loads nothing (the empty path, a texture that does not exist)
// leaves the materials as they were. On destruction the texture it loaded is
// unloaded and the textured materials let go of their textures.
#include <memory>
#include <string>

#include "platform/core/engine.h"

namespace mj {
class Texture;
}

class CS_ChangeTexture : public mj::Component {
  public:
    std::shared_ptr<mj::Texture> pTexture;  // the last texture it loaded, or none

    void SetTexture(const std::string& theTexturePath);
    void OnDestroy() override;
};
