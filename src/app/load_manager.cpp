/*
 * Reuses a tagged value holder or instantiates one, then on the first frame loads the scene that
 * holder names.
 */
#include "app/load_manager.h"

#include "app/sound_machine.h"
#include "app/value_holder.h"

void CS_LoadManager::OnCreate() {
    mj::Engine& engine = GetEngine();
    mj::Object* vh = engine.FindWithTag("ValueHolder");
    if (!vh) vh = engine.Instantiate(Pf_ValueHolder);
    gValueHolder = vh ? vh->Get<CS_ValueHolder>() : nullptr;
    // Looked up after the value holder, since creating that can create this too.
    if (mj::Object* sm = engine.FindWithTag("SoundMachine"))
        gSoundMachine = sm->Get<CS_SoundMachine>();
}

void CS_LoadManager::OnFirstFrame() {
    if (auto* sm = gSoundMachine.Get()) sm->StopBGM();
    GetEngine().GetResources().ReleaseUnreferenced();
    if (auto* vh = gValueHolder.Get()) GetEngine().LoadScene(vh->loadingSceneName);
}
