/*
 * Gathers the object's transform and the camera's settings into projection parameters, filling in
 * defaults for an unset rectangle or aspect.
 */
#include "platform/scene/camera.h"

namespace mj {

CameraParams Camera::Params() const {
    CameraParams p;
    p.world = GetObject().GetTransform().WorldMatrix();
    p.fovYDeg = fovYDeg;
    p.nearZ = nearZ;
    p.farZ = farZ;
    p.rect = pixelRect;
    if (p.rect.w <= 0 || p.rect.h <= 0)
        p.rect = {0, 0, float(GetEngine().ScreenWidth()), float(GetEngine().ScreenHeight())};
    // Needs the final rectangle: 640 by 960 gives about 0.67.
    p.aspect = aspect > 0 ? aspect : p.rect.w / p.rect.h;
    return p;
}

}  // namespace mj
