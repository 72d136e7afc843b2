/*
 * Plays music, jingles, effects and voices through four audio sources built at creation, and
 * applies the player's sound settings to the listener. Main music is remembered in pBGM, while sub
 * music borrows the same channel without touching pBGM, so RetrieveBGM can bring the main piece
 * back. A fade is just a state: pState is set to FADEOUT, OnFrame lowers the volume, and starting
 * music again cancels it.
 */
#include "app/sound_machine.h"

#include "app/value_holder.h"
#include "platform/core/log.h"
#include "platform/scene/audio_source.h"

mj::AudioSource* CS_SoundMachine::Channel(const mj::Ref<mj::Object>& box) const {
    mj::Object* o = box.Get();
    return o ? o->Get<mj::AudioSource>() : nullptr;
}

void CS_SoundMachine::OnCreate() {
    GetObject().SetSurvivesSceneLoad();
    pAudioListener = GetObject().Get<mj::AudioListener>();
    struct ChannelSlot {
        const char* name;
        mj::Ref<mj::Object>* field;
        bool loop;
    };
    ChannelSlot slots[] = {{"BGM", &pAudioSourceBox_BGM, true},
                           {"Jingle", &pAudioSourceBox_Jingle, false},
                           {"SE", &pAudioSourceBox_SE, false},
                           {"Voice", &pAudioSourceBox_Voice, false}};
    for (auto& slot : slots) {
        mj::Object* box = GetEngine().Instantiate(Pf_AudioSource_box);
        *slot.field = box;
        // A box that could not be made leaves its reference empty; Channel then yields null and
        // that channel stays silent while the others are still set up.
        if (!box) continue;
        box->GetTransform().SetParent(&GetObject(), true);
        if (auto* src = box->Get<mj::AudioSource>()) {
            src->channelName = slot.name;
            src->SetDopplerLevel(0);
            src->SetLoop(slot.loop);
            src->Stop();
        }
    }
}

// The value holder makes this object before it loads its settings, so the sound switch and volume
// are applied here, not in OnCreate, where toggleSound could still be its initial false.
void CS_SoundMachine::OnFirstFrame() {
    mj::Object* vh = GetEngine().FindWithTag("ValueHolder");
    gValueHolder = vh ? vh->Get<CS_ValueHolder>() : nullptr;
    if (!gValueHolder) {
        mj::Log("サウンドマシーン:バリューホルダが見つからないよ！");
        return;
    }
    ToggleMute();
}

void CS_SoundMachine::OnFrame() {
    if (pState != "FADEOUT") return;
    mj::AudioSource* bgm = Channel(pAudioSourceBox_BGM);
    if (!bgm) return;
    // The volume falls by 0.5 per unit of deltaTime: a step of 0.02 takes off 0.01, so a fade from
    // 1.0 needs about 100 such frames.
    float v = bgm->Volume() - 0.5f * float(GetEngine().Time().deltaTime);
    if (v < 0) v = 0;
    bgm->SetVolume(v);
    if (v <= 0) {
        // This also clears pBGM, so after a completed fade RetrieveBGM has nothing to start.
        StopBGM();
        pState = "NOTHING";
    }
}

void CS_SoundMachine::OnLateFrame() {
    mj::Object* camera = GetEngine().FindByName("Main Camera");
    if (!camera) {
        mj::Log("サウンドマシーン:Main Cameraが見つからないよ！");
        return;
    }
    auto& t = GetObject().GetTransform();
    t.SetWorldPosition(camera->GetTransform().WorldPosition());
    t.SetWorldRotation(camera->GetTransform().WorldRotation());
}

void CS_SoundMachine::StartBGMChannel(const Clip& clip) {
    mj::AudioSource* bgm = Channel(pAudioSourceBox_BGM);
    if (!bgm) return;
    bgm->SetClip(clip);
    bgm->SetLoop(true);
    bgm->SetVolume(1.0f);
    bgm->Play();
}

void CS_SoundMachine::PlayBGM(const Clip& theBGM) {
    CS_ValueHolder* vh = gValueHolder.Get();
    if (!vh || !vh->playBGM || !theBGM) return;
    if (pBGM == theBGM) {
        mj::AudioSource* bgm = Channel(pAudioSourceBox_BGM);
        // Asking again for the current piece while the channel plays leaves it running without a
        // restart, unless it is fading; then it starts over at full volume.
        if (bgm && bgm->IsPlaying() && pState != "FADEOUT") return;
    } else {
        pBGM = theBGM;
    }
    pState = "NOTHING";
    StopJingle();
    StartBGMChannel(pBGM);
}

void CS_SoundMachine::StopBGM() {
    StopSubBGM();
    pBGM = nullptr;
}

void CS_SoundMachine::PauseBGM() {
    if (mj::AudioSource* bgm = Channel(pAudioSourceBox_BGM)) bgm->Pause();
}

void CS_SoundMachine::RetrieveBGM() {
    pState = "NOTHING";
    if (!pBGM) {
        mj::Log("BGMをリトリーブできません:pBGM=");
        return;
    }
    StartBGMChannel(pBGM);
}

void CS_SoundMachine::PlaySubBGM(const Clip& theBGM) {
    if (!theBGM) return;
    pState = "NOTHING";
    StopJingle();
    StartBGMChannel(theBGM);
}

// Leaves pBGM alone, unlike StopBGM, which is what lets RetrieveBGM return to the main piece
// afterwards.
void CS_SoundMachine::StopSubBGM() {
    if (mj::AudioSource* bgm = Channel(pAudioSourceBox_BGM)) {
        bgm->Stop();
        bgm->SetClip(nullptr);
    }
}

void CS_SoundMachine::PlayJingle(const Clip& theAudioClip) {
    // Comes before the music switch is checked, so a jingle still sounding is cut even when the
    // new one may not play.
    StopJingle();
    CS_ValueHolder* vh = gValueHolder.Get();
    if (!vh || !vh->playBGM) return;
    if (mj::AudioSource* j = Channel(pAudioSourceBox_Jingle)) j->PlayOneShot(theAudioClip);
}

void CS_SoundMachine::StopJingle() {
    if (mj::AudioSource* j = Channel(pAudioSourceBox_Jingle)) j->Stop();
}

void CS_SoundMachine::PlaySE(const Clip& theAudioClip) {
    if (mj::AudioSource* se = Channel(pAudioSourceBox_SE)) se->PlayOneShot(theAudioClip);
}

void CS_SoundMachine::PlayVoice(const Clip& theAudioClip, float thePitch) {
    mj::AudioSource* v = Channel(pAudioSourceBox_Voice);
    if (!v) return;
    // The pitch belongs to the channel, not the clip; effects have their own source and are not
    // shifted by it.
    v->SetPitch(thePitch);
    v->PlayOneShot(theAudioClip);
}

// Flips nothing itself: the caller changes toggleSound or soundVolume first, then calls this to
// carry the values over to the listener.
void CS_SoundMachine::ToggleMute() {
    CS_ValueHolder* vh = gValueHolder.Get();
    mj::AudioListener* listener = pAudioListener.Get();
    if (!vh || !listener) return;
    if (!vh->toggleSound) {
        listener->SetPaused(true);
        listener->SetVolume(0);
    } else {
        listener->SetPaused(false);
        listener->SetVolume(vh->soundVolume);
    }
}
