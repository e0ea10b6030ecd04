/*
 * Routes button clicks and sound calls to one voice source and a list of effect sources. Starting
 * one side mutes the other and records it in SfxState and VoiceState, where true means muted,
 * while pausing and stopping leave those two flags alone. Unset sources and buttons are skipped.
 */
#include "sound/SoundManager.hpp"

#include "platform/core/reflection.hpp"
#include "platform/media/audio_clip.hpp"
#include "platform/media/audio_source.hpp"

namespace arbook {

using namespace engine;

void SoundManager::start() {
    Ref<SoundManager> self(this);
    // The pairs hold addresses of the members, so a click uses the clip set at that moment, not
    // the one set at start.
    const std::pair<Ref<Button>*, Ref<AudioClip>*> languages[] = {
        {&ArabicBtn, &ar}, {&EnglishBtn, &en}, {&FrenchBtn, &fr}};
    for (const auto& language : languages) {
        Ref<AudioClip>* clip = language.second;
        if (*language.first)
            (*language.first)->onClick.addListener([self, clip] { self.checked().chooseLanguage(*clip); });
    }
}

void SoundManager::chooseLanguage(const Ref<AudioClip>& clip) {
    // Without a narration source there is nothing to choose for.
    if (!voice) return;
    voice->clip = clip;
    // With Arabic playing, a press on English stops the sound with the English clip already in
    // place; the next press starts it.
    if (voice->isPlaying())
        voice->stop();
    else
        voice->play();
}

void SoundManager::playEffect() {
    for (const Ref<AudioSource>& effect : sfx) {
        if (!effect) continue;
        // These assignments sit inside the loop, so a list with no set effect leaves the flags and
        // the voice's mute unchanged.
        SfxState = false;
        VoiceState = true;
        if (voice) voice->mute = true;
        effect->mute = SfxState;
        if (!effect->isPlaying()) effect->play();
    }
}

void SoundManager::playVoice() {
    if (!voice) return;
    SfxState = true;
    VoiceState = false;
    for (const Ref<AudioSource>& effect : sfx)
        if (effect) effect->mute = SfxState;
    voice->mute = VoiceState;
    // A voice that is already playing is not restarted, it just becomes audible again, and
    // VoicePaused then keeps its value.
    if (!voice->isPlaying()) {
        voice->play();
        VoicePaused = false;
    }
}

// SfxState is not updated here: it records what playEffect or playVoice last chose, not this call.
void SoundManager::MuteEffect() {
    for (const Ref<AudioSource>& effect : sfx)
        if (effect) effect->mute = true;
}

void SoundManager::pauseVoice() {
    if (!voice) return;
    voice->pause();
    VoicePaused = true;
}

void SoundManager::pauseEffect() {
    for (const Ref<AudioSource>& effect : sfx)
        if (effect) effect->pause();
}

void SoundManager::StopEffect() {
    for (const Ref<AudioSource>& effect : sfx)
        if (effect) effect->stop();
}

void SoundManager::StopVoice() {
    if (voice) voice->stop();
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::SoundManager) {
    using arbook::SoundManager;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("sfx", &SoundManager::sfx)
        .field("voice", &SoundManager::voice)
        .field("ar", &SoundManager::ar)
        .field("en", &SoundManager::en)
        .field("fr", &SoundManager::fr)
        .field("ArabicBtn", &SoundManager::ArabicBtn)
        .field("EnglishBtn", &SoundManager::EnglishBtn)
        .field("FrenchBtn", &SoundManager::FrenchBtn)
        .field("SfxState", &SoundManager::SfxState)
        .field("VoiceState", &SoundManager::VoiceState)
        .field("VoicePaused", &SoundManager::VoicePaused)
        .method("playEffect", &SoundManager::playEffect)
        .method("playVoice", &SoundManager::playVoice)
        .method("MuteEffect", &SoundManager::MuteEffect)
        .method("pauseVoice", &SoundManager::pauseVoice)
        .method("pauseEffect", &SoundManager::pauseEffect)
        .method("StopEffect", &SoundManager::StopEffect)
        .method("StopVoice", &SoundManager::StopVoice);
}
