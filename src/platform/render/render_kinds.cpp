/*
 * Registers a loader for each asset kind the renderer uses, wrapping the file loaders so that each
 * result comes back as a shared Asset.
 */
#include "platform/render/render_kinds.h"

#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace mj {

void RegisterRenderKinds(Resources& resources) {
    resources.RegisterKind(Texture::KIND, {".png"}, [](const std::filesystem::path& file) {
        return std::static_pointer_cast<Asset>(LoadTextureFile(file));
    });
    // Shares its extension with the kind above, so the kind asked for, not the file name, picks
    // the loader.
    resources.RegisterKind(Picture::KIND, {".png"}, [](const std::filesystem::path& file) {
        return std::static_pointer_cast<Asset>(LoadPictureFile(file));
    });
    auto mesh = [](const std::filesystem::path& file) {
        return std::static_pointer_cast<Asset>(LoadMeshFile(file));
    };
    resources.RegisterKind(Mesh::KIND, {".glb"}, mesh);
    // The content manifest names models by the kind "model".
    resources.RegisterKind("model", {".glb"}, mesh);
}

}  // namespace mj
