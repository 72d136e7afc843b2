#pragma once
// CS_SoundMachine: every sound of the game, on four fixed channels (BGM,
// Jingle, SE, Voice), each a child object with one audio source. App-wide
// (tag "SoundMachine"); it follows the "Main Camera" so the listener hears
// from the camera's place. The sound switch and volume act on the listener,
// the music switch only on starting BGM and jingles.
#include <memory>
#include <string>

#include "platform/core/engine.h"

namespace mj {
class AudioClip;
class AudioSource;
class AudioListener;
}  // namespace mj
class CS_ValueHolder;

class CS_SoundMachine : public mj::Component {
  public:
    using Clip = std::shared_ptr<mj::AudioClip>;

    std::shared_ptr<mj::ObjectTemplate> Pf_AudioSource_box;
    std::string pState;  // "FADEOUT" while fading out, else "NOTHING" (or empty)
    Clip pBGM;
    mj::Ref<mj::AudioListener> pAudioListener;
    mj::Ref<mj::Object> pAudioSourceBox_BGM;
    mj::Ref<mj::Object> pAudioSourceBox_Jingle;
    mj::Ref<mj::Object> pAudioSourceBox_SE;
    mj::Ref<mj::Object> pAudioSourceBox_Voice;
    mj::Ref<CS_ValueHolder> gValueHolder;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnLateFrame() override;

    void PlayBGM(const Clip& theBGM);
    void StopBGM();
    void PauseBGM();
    void RetrieveBGM();
    void FadeBGM() { pState = "FADEOUT"; }
    void PlaySubBGM(const Clip& theBGM);
    void StopSubBGM();
    void PlayJingle(const Clip& theAudioClip);
    void StopJingle();
    void PlaySE(const Clip& theAudioClip);
    void PlayVoice(const Clip& theAudioClip, float thePitch);
    void ToggleMute();

  private:
    mj::AudioSource* Channel(const mj::Ref<mj::Object>& box) const;
    void StartBGMChannel(const Clip& clip);
};
