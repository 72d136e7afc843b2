#pragma once
// Teaches a Resources cache the renderer's asset kinds:
//   "texture" (.png) -> Texture, "picture" (.png) -> Picture,
//   "mesh" and "model" (.glb) -> Mesh.
// Loading needs no GL context; a file that cannot be read gives none and a
// log line naming it.
#include "platform/core/resources.h"

namespace mj {

void RegisterRenderKinds(Resources& resources);

}  // namespace mj
