/*
 * Plays clips on a pool of audio sources that grows on demand. Play takes an idle Audio from
 * listAvailableAud and moves it to the current sound or music list; PlayAud starts the source and,
 * for a one-shot, a routine that waits out the clip's length. Both ways of ending, that routine or
 * a stop call, go through RemoveAudio, which returns the Audio to the pool, but a stop call does
 * not run onDone. Clips are matched by name, not by object, when testing or stopping.
 */
#include "game/audio/AudioPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "game/framework/DDOL.h"
#include "game/framework/DelayCallMaster.h"

namespace Veko::Audio {

namespace {
const std::string& ClipName(const AudioClipPtr& clip) {
    static const std::string none;
    return clip ? clip->name : none;
}
bool AnyPlaying(const std::vector<AudioPtr>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const AudioPtr& a) { return a->NameClip() == name; });
}
}  // namespace

std::string Audio::NameClip() const {
    Engine::AudioSource* s = source.Get();
    return s != nullptr && s->clip ? s->clip->name : std::string();
}

AudioPlayer* AudioPlayer::Instance() {
    if (instance) return instance.Get();
    Common::DDOL* host = Common::DDOL::Instance();
    Engine::Node* node = Engine::Resources::Instantiate(TemplatePath, host ? host->GetNode() : nullptr);
    AudioPlayer* player = node ? node->GetComponent<AudioPlayer>() : nullptr;
    if (player == nullptr) {
        Engine::Log::Error("The audio player template \"Audio player\" is missing or has no AudioPlayer");
        // Removes the unusable node, so a failed attempt leaves nothing under the host; instance
        // stays unset and the next call tries again.
        if (node != nullptr) Engine::DestroyImmediate(node);
        return nullptr;
    }
    instance = player;
    player->setting = Engine::Resources::Load<AudioSetting>(AudioSetting::AssetName);
    return player;
}

void AudioSetting::Preload() {
    AudioPlayer::Instance();
}

void AudioPlayer::PlaySound(const AudioClipPtr& clip, bool loop, bool stopAllSound, Engine::Action<> onDone,
                            bool ignoreIfPlaying, bool canStackPlay) {
    Play(true, clip, loop, stopAllSound, std::move(onDone), ignoreIfPlaying, canStackPlay);
}

void AudioPlayer::PlayMusic(const AudioClipPtr& clip, bool loop, bool stopAllMusic, Engine::Action<> onDone,
                            bool ignoreIfPlaying, bool canStackPlay) {
    Play(false, clip, loop, stopAllMusic, std::move(onDone), ignoreIfPlaying, canStackPlay);
}

void AudioPlayer::Play(bool isSound, const AudioClipPtr& clip, bool loop, bool stopAll,
                       Engine::Action<> onDone, bool ignoreIfPlaying, bool canStackPlay) {
    std::vector<AudioPtr>& current = isSound ? listCurrentSound : listCurrentMusic;
    // This comes before the null-clip test, so asking for no clip with stopAll set still silences
    // the list. It also empties the list before ignoreIfPlaying looks at it, so with both flags
    // set the clip restarts.
    if (stopAll) StopAll(current);
    if (!clip) {
        // No clip plays nothing; a step waiting for its end must still go on, on the next frame, so a
        // chain of sounds stays a chain of frames and never recursion within one.
        Engine::Log::Warning("Asked to play no clip");
        if (!loop && onDone) StartRoutine(Common::DelayCallMaster::WaitForFrame(std::move(onDone), 1));
        return;
    }
    // An ignored request returns here and its onDone is dropped with it.
    if (ignoreIfPlaying && (isSound ? CheckSoundPlay(clip) : CheckMusicPlay(clip))) return;
    AudioPtr aud = GetAvailableAudio(isSound);
    aud->source->clip = clip;
    // The new Audio already holds this clip, so it must join the list only after this sweep;
    // pushed earlier, it would match its own name and be stopped and returned to the pool.
    if (!canStackPlay) StopByName(current, clip->name);
    current.push_back(aud);
    PlayAud(aud, clip, loop, [this, aud, isSound, onDone = std::move(onDone)] {
        std::vector<AudioPtr>& list = isSound ? listCurrentSound : listCurrentMusic;
        // The Audio leaves the list and goes back to the pool before onDone runs, so a callback
        // that plays the next clip can reuse this source and does not find the finished clip still
        // listed.
        std::erase(list, aud);
        RemoveAudio(aud);
        if (onDone) onDone();
    });
}

AudioPtr AudioPlayer::GetAvailableAudio(bool isSound) {
    if (listAvailableAud.empty()) {
        auto aud = std::make_shared<Audio>();
        aud->source = GetNode()->AddComponent<Engine::AudioSource>();
        listAvailableAud.push_back(aud);
    }
    AudioPtr aud = listAvailableAud.front();
    listAvailableAud.erase(listAvailableAud.begin());
    const size_t group = isSound ? 0 : 1;
    aud->source->outputAudioMixerGroup = group < audioMixerGroups.size() ? audioMixerGroups[group] : nullptr;
    return aud;
}

void AudioPlayer::PlayAud(const AudioPtr& aud, const AudioClipPtr& clip, bool loop, Engine::Action<> onDone) {
    Engine::AudioSource* source = aud->Source();
    source->clip = clip;
    source->loop = loop;
    if (source->IsPlaying()) source->Stop();
    source->Play();
    // A loop has no end of its own, so no routine is started and its onDone is discarded; it plays
    // until it is stopped.
    if (loop) return;
    aud->corou = StartRoutine(
        Common::DelayCallMaster::WaitAndDoIE(static_cast<float>(clip->Length()), std::move(onDone)));
}

bool AudioPlayer::CheckSoundPlay(const AudioClipPtr& clip) const {
    return AnyPlaying(listCurrentSound, ClipName(clip));
}
bool AudioPlayer::CheckMusicPlay(const AudioClipPtr& clip) const {
    return AnyPlaying(listCurrentMusic, ClipName(clip));
}

// Leaves the current lists alone: callers take the Audio out themselves. Cancelling the routine
// keeps an old end from firing later, when the same Audio may already be playing another clip.
void AudioPlayer::RemoveAudio(const AudioPtr& audio) {
    if (Engine::AudioSource* source = audio->Source()) {
        source->Stop();
        source->clip.reset();
        source->outputAudioMixerGroup.reset();
    }
    StopRoutine(audio->corou);
    audio->corou = {};
    listAvailableAud.push_back(audio);
}

void AudioPlayer::StopAll(std::vector<AudioPtr>& list) {
    std::vector<AudioPtr> stopping = std::move(list);
    list.clear();
    for (const AudioPtr& a : stopping) RemoveAudio(a);
}

void AudioPlayer::StopByName(std::vector<AudioPtr>& list, const std::string& name) {
    // Matches are gathered first because erasing from the list while walking it would invalidate
    // the loop.
    std::vector<AudioPtr> matching;
    for (const AudioPtr& a : list) {
        if (a->NameClip() == name) matching.push_back(a);
    }
    for (const AudioPtr& a : matching) {
        RemoveAudio(a);
        std::erase(list, a);
    }
}

void AudioPlayer::StopSoundList() {
    StopAll(listCurrentSound);
}
void AudioPlayer::StopMusicList() {
    StopAll(listCurrentMusic);
}
void AudioPlayer::StopSound(const AudioClipPtr& clip) {
    StopByName(listCurrentSound, ClipName(clip));
}
void AudioPlayer::StopSound(const std::string& name) {
    StopByName(listCurrentSound, name);
}
void AudioPlayer::StopMusic(const AudioClipPtr& clip) {
    StopByName(listCurrentMusic, ClipName(clip));
}
void AudioPlayer::StopMusic(const std::string& name) {
    StopByName(listCurrentMusic, name);
}

float AudioPlayer::VolumeToDecibels(float value) {
    // Written as a negation so that NaN takes this branch along with zero and negatives, for which
    // log10 gives no finite number. Before clamping, 1 gives 0 dB, 0.5 about -6 and 0.1 gives -20.
    if (!(value > 0.0f)) return Engine::AudioMixer::kMinDecibels;
    return std::clamp(20.0f * std::log10(value), Engine::AudioMixer::kMinDecibels,
                      Engine::AudioMixer::kMaxDecibels);
}

void AudioPlayer::SetVolume(size_t mixer, const char* parameter, float value) {
    if (mixer >= audioMixer.size() || !audioMixer[mixer] ||
        !audioMixer[mixer]->SetFloat(parameter, VolumeToDecibels(value))) {
        Engine::Log::Error(Engine::Format("The audio player has no mixer parameter \"{0}\"", parameter));
    }
}

void AudioPlayer::ChangeSoundVol(float value) {
    SetVolume(0, "SoundVol", value);
}
void AudioPlayer::ChangeMusicVol(float value) {
    SetVolume(1, "MusicVol", value);
}

}  // namespace Veko::Audio
