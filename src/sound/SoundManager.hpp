#pragma once
// A narrated lesson's sound: one narration source whose clip the three
// language buttons choose, and the effect sources. Narration and effects
// exclude each other by muting, not stopping: whatever runs goes on silently.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/media/fwd.hpp"
#include "platform/ui/button.hpp"

namespace arbook {

class SoundManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::AudioSource>> sfx;
    engine::Ref<engine::AudioSource> voice;
    engine::Ref<engine::AudioClip> ar;
    engine::Ref<engine::AudioClip> en;
    engine::Ref<engine::AudioClip> fr;
    engine::Ref<engine::Button> ArabicBtn;
    engine::Ref<engine::Button> EnglishBtn;
    engine::Ref<engine::Button> FrenchBtn;
    // The mute values the last play operation gave the effects and the voice.
    bool SfxState = true;
    bool VoiceState = true;
    bool VoicePaused = false;

    void start() override;

    void playEffect();
    void playVoice();
    void MuteEffect();
    void pauseVoice();
    void pauseEffect();
    void StopEffect();
    void StopVoice();

private:
    // A language button: switches the narration's clip, then stops it when it
    // plays and starts it when it does not.
    void chooseLanguage(const engine::Ref<engine::AudioClip>& clip);
};

}  // namespace arbook
