#include "app/platformer.h"

#include "app/value_holder.h"
#include "platform/core/log.h"

void CS_Platformer::OnCreate() {
    GetObject().SetSurvivesSceneLoad();
    platform = "android";
    mj::Object* vh = GetEngine().FindWithTag("ValueHolder");
    gValueHolder = vh ? vh->Get<CS_ValueHolder>() : nullptr;
    if (!gValueHolder) mj::Log("Platformer:バリューホルダが見つからないよ！");
}
