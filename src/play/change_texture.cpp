#include "play/change_texture.h"

#include "platform/render/texture.h"
#include "platform/scene/mesh_renderer.h"

void CS_ChangeTexture::SetTexture(const std::string& theTexturePath) {
    pTexture = nullptr;
    // The empty path names no texture: asking for "Texture/" would only miss.
    if (!theTexturePath.empty())
        pTexture = GetEngine().GetResources().Load<mj::Texture>("Texture/" + theTexturePath);
    if (!pTexture) return;
    auto* renderer = GetObject().Get<mj::MeshRenderer>();
    if (!renderer) return;
    for (mj::Material& m : renderer->Materials())
        if (m.mainTexture) m.mainTexture = pTexture;
}

void CS_ChangeTexture::OnDestroy() {
    GetEngine().GetResources().Unload(pTexture);
    pTexture = nullptr;
    // The renderer's materials are its own copies; emptying the textured ones
    // drops their hold on the texture, so nothing keeps it once unloaded.
    // The object is going, so its components already read as destroyed to
    // lookups: find the renderer among them directly.
    for (auto& c : GetObject().Components())
        if (auto* renderer = dynamic_cast<mj::MeshRenderer*>(c.get()))
            for (mj::Material& m : renderer->Materials())
                if (m.mainTexture) m = mj::Material{};
}
