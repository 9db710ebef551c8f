// AudioSource: a component that plays one clip at a time, once or looping, at a volume, through an
// output group. Its voice lives in the current AudioBackend; destroying or disabling it stops it.
#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace Engine {

class AudioSource : public Component {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);  // a copy does not play

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;  // linear, 0..1
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    // Starts the clip from its beginning (stopping what this source played). No clip: nothing.
    void Play();
    void Stop();
    bool IsPlaying() const;
    double Time() const;  // seconds into the clip; 0 when not playing
    // volume times the output group's gain.
    float EffectiveGain() const;

    // Each frame: applies a changed gain to the voice (called by AudioSystem).
    void RefreshGain();

protected:
    void OnDisable() override { Stop(); }

private:
    AudioBackend::VoiceId voice_ = 0;
    float appliedGain_ = -1;
};

}  // namespace Engine
