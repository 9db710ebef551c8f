/*
 * Drives one backend voice through its id, where 0 means none. Play starts a voice at the current
 * gain, RefreshGain sends later gain changes to it, and Stop ends it and clears the id. Whether a
 * started voice is still sounding is the backend's answer, since the id stays set after a one-shot
 * clip ends.
 */
#include "engine/audio/AudioSource.h"

namespace Engine {

namespace detail {
void NotePlaying(AudioSource* source);
}

// voice_ and appliedGain_ keep their defaults: with a shared id, stopping the copy would silence
// the original.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      loop(other.loop),
      volume(other.volume),
      outputAudioMixerGroup(other.outputAudioMixerGroup) {}

float AudioSource::EffectiveGain() const {
    return volume * (outputAudioMixerGroup ? outputAudioMixerGroup->Gain() : 1.0f);
}

void AudioSource::Play() {
    // Comes before the clip check, so Play with no clip still ends the previous voice.
    Stop();
    if (!clip || IsDestroyed()) return;
    appliedGain_ = EffectiveGain();
    voice_ = AudioSystem::Backend().Start(clip, loop, appliedGain_);
    detail::NotePlaying(this);
}

void AudioSource::Stop() {
    if (voice_ != 0) AudioSystem::Backend().Stop(voice_);
    voice_ = 0;
}

bool AudioSource::IsPlaying() const {
    return voice_ != 0 && AudioSystem::Backend().IsPlaying(voice_);
}

double AudioSource::Time() const {
    return IsPlaying() ? AudioSystem::Backend().Position(voice_) : 0.0;
}

void AudioSource::RefreshGain() {
    if (voice_ == 0) return;
    const float gain = EffectiveGain();
    // appliedGain_ is what the voice last received, so an unchanged gain costs no backend call.
    if (gain != appliedGain_) {
        appliedGain_ = gain;
        AudioSystem::Backend().SetGain(voice_, gain);
    }
}

}  // namespace Engine
