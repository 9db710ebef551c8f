// AudioPlayer: the persistent player every sound goes through. It plays clips as sounds (voices too) or
// music on pooled audio sources, optionally looping or stopping what plays, and calls a one-shot's
// onDone once its length has passed on the game clock (scaled seconds). Lives under DDOL for the run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/audio/AudioSetting.h"

namespace Veko::Audio {

// One pooled source: idle (in the pool, no clip) or playing (in exactly one current list).
class Audio {
public:
    Engine::Ref<Engine::AudioSource> source;
    Engine::RoutineHandle corou;  // the pending end of a one-shot play

    Engine::AudioSource* Source() const { return source.Get(); }
    Engine::RoutineHandle Corou() const { return corou; }
    // The name of the clip set on the source; empty without one.
    std::string NameClip() const;
};

using AudioClipPtr = std::shared_ptr<Engine::AudioClip>;
using AudioPtr = std::shared_ptr<Audio>;

class AudioPlayer : public Engine::Component {
public:
    static constexpr const char* TemplatePath = "Audio player";

    // The player, created on first use from the template "Audio player" under the DDOL host;
    // nullptr (logged) when the template is missing.
    static AudioPlayer* Instance();

    void PlaySound(const AudioClipPtr& clip, bool loop = false, bool stopAllSound = false,
                   Engine::Action<> onDone = nullptr, bool ignoreIfPlaying = false,
                   bool canStackPlay = false);
    void PlayMusic(const AudioClipPtr& clip, bool loop = false, bool stopAllMusic = false,
                   Engine::Action<> onDone = nullptr, bool ignoreIfPlaying = false,
                   bool canStackPlay = false);

    void StopSoundList();
    void StopMusicList();
    void StopSound(const AudioClipPtr& clip);
    void StopSound(const std::string& name);
    void StopMusic(const AudioClipPtr& clip);
    void StopMusic(const std::string& name);

    // `value` in 0..1 sets "SoundVol" / "MusicVol" to 20 log10(value) dB; 0 is the mixer's silence.
    void ChangeSoundVol(float value);
    void ChangeMusicVol(float value);
    static float VolumeToDecibels(float value);

    void Preload() {}

    std::shared_ptr<AudioSetting> setting;
    std::vector<AudioPtr> listCurrentSound;
    std::vector<AudioPtr> listCurrentMusic;
    std::vector<AudioPtr> listAvailableAud;                                  // first in, first out
    std::vector<std::shared_ptr<Engine::AudioMixer>> audioMixer;             // 0: "SoundVol", 1: "MusicVol"
    std::vector<std::shared_ptr<Engine::AudioMixerGroup>> audioMixerGroups;  // 0: sounds, 1: music

private:
    void Play(bool isSound, const AudioClipPtr& clip, bool loop, bool stopAll, Engine::Action<> onDone,
              bool ignoreIfPlaying, bool canStackPlay);
    AudioPtr GetAvailableAudio(bool isSound);
    void PlayAud(const AudioPtr& aud, const AudioClipPtr& clip, bool loop = false,
                 Engine::Action<> onDone = nullptr);
    bool CheckSoundPlay(const AudioClipPtr& clip) const;
    bool CheckMusicPlay(const AudioClipPtr& clip) const;
    void RemoveAudio(const AudioPtr& audio);
    void StopAll(std::vector<AudioPtr>& list);
    void StopByName(std::vector<AudioPtr>& list, const std::string& name);
    void SetVolume(size_t mixer, const char* parameter, float value);

    static inline Engine::Ref<AudioPlayer> instance;
};

}  // namespace Veko::Audio
