/*
 * Keeps the platform name on an object that outlives scene loads, and turns a high-score request
 * into a popup flag on the value holder.
 */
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

void CS_Platformer::AccessHS(int theType, int theMode, int theDifficulty) {
    if (auto* vh = gValueHolder.Get()) vh->open_popup_wait_hs = true;
}
