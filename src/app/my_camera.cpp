/*
 * Fits a camera's pixel rectangle to the value holder's layout, leaving the camera untouched when
 * either is missing.
 */
#include "app/my_camera.h"

#include "app/value_holder.h"
#include "platform/scene/camera.h"

void MyCamera::SetAspectAndRect() {
    mj::Object* o = GetEngine().FindWithTag("ValueHolder");
    CS_ValueHolder* vh = o ? o->Get<CS_ValueHolder>() : nullptr;
    mj::Camera* camera = GetObject().Get<mj::Camera>();
    if (!vh || !camera) return;
    camera->aspect = 2.0f / 3.0f;
    const float W = float(GetEngine().ScreenWidth());
    const float H = float(GetEngine().ScreenHeight());
    // Full height, offset sideways; initialAspect is height over width, so at 1.5 an H of 960
    // gives width 640.
    if (vh->tateyoko == 2)
        camera->pixelRect = {vh->offsetX, 0, H / vh->initialAspect, H};
    else if (vh->tateyoko == 1)
        camera->pixelRect = {0, vh->offsetY, W, vh->initialAspect * W};
    else
        camera->pixelRect = {0, 0, W, H};
}
