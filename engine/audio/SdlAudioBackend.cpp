// The window build's audio: SDL_mixer, one channel per playing voice; channels are added when all are
// busy, so any number of sources (music among them) can play at once.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"

namespace Engine {

namespace {

// Plays clips as SDL_mixer channels and tracks each started voice by id. voices_ maps an id to its
// channel and start time, while owners_ maps a channel back to the last id it played. A voice
// counts as live when the two agree, so the id lookups go through ChannelOf.
class SdlMixerBackend : public AudioBackend {
public:
    ~SdlMixerBackend() override {
        // The order matters: the limiter callback is unhooked before limiter_ goes away, and the
        // channels are halted before their chunks are freed, since a playing channel reads its
        // chunk's samples.
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        // No format changes allowed: SDL converts for the device, and clips stay in our one format.
        if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, AudioClip::kChannels, 1024, nullptr,
                                0) != 0) {
            error = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_Init(MIX_INIT_OGG);
        Mix_SetPostMix(&SdlMixerBackend::Limit, &limiter_);
        // The count SDL_mixer actually granted is kept, and owners_ is sized to match, because
        // channel numbers index it directly.
        channels_ = Mix_AllocateChannels(16);
        owners_.assign(static_cast<size_t>(channels_), 0);
        return true;
    }

    VoiceId Start(std::shared_ptr<const AudioClip> clip, bool loop, float gain) override {
        Mix_Chunk* chunk = ChunkFor(clip);
        if (chunk == nullptr) return 0;
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        // Mix_PlayChannel(-1, ...) returns a negative number when no channel is free. The pool
        // then doubles, for example from 16 to 32, and owners_ grows with it before the second
        // try.
        if (channel < 0) {
            channels_ = Mix_AllocateChannels(channels_ * 2);
            owners_.resize(static_cast<size_t>(channels_), 0);
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        if (channel < 0) return 0;
        VoiceId id = next_++;
        owners_[static_cast<size_t>(channel)] = id;
        voices_[id] = {channel, SDL_GetTicks64(), clip->Length(), loop};
        Mix_Volume(channel, ToMixVolume(gain));
        return id;
    }
    void Stop(VoiceId voice) override {
        // The channel is looked up before the erase, because ChannelOf needs the map entry. If a
        // later voice has taken the channel over, nothing is halted.
        if (int channel = ChannelOf(voice); channel >= 0) Mix_HaltChannel(channel);
        voices_.erase(voice);
    }
    void SetGain(VoiceId voice, float gain) override {
        if (int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, ToMixVolume(gain));
    }
    bool IsPlaying(VoiceId voice) const override {
        int channel = ChannelOf(voice);
        return channel >= 0 && Mix_Playing(channel) != 0;
    }
    double Position(VoiceId voice) const override {
        auto it = voices_.find(voice);
        if (it == voices_.end() || !IsPlaying(voice)) return 0;
        const double elapsed = static_cast<double>(SDL_GetTicks64() - it->second.startTicks) / 1000.0;
        // A looping voice wraps at the clip length: 7.5 s into a 3 s clip gives 1.5. The length
        // check avoids fmod by zero, which would give NaN.
        return it->second.loop && it->second.length > 0 ? std::fmod(elapsed, it->second.length) : elapsed;
    }
    void SetPaused(bool paused) override {
        if (paused == paused_) return;
        paused_ = paused;
        if (paused) {
            pausedAt_ = SDL_GetTicks64();
            Mix_Pause(-1);
            return;
        }
        // Positions count playing time only.
        const uint64_t held = SDL_GetTicks64() - pausedAt_;
        // Moving the start forward by the held time cancels the pause. A voice started at tick
        // 1000, paused at 4000 and resumed at 9000 gets start 6000, so its position is still 3 s.
        for (auto& [id, v] : voices_) v.startTicks += held;
        Mix_Resume(-1);
    }
    void Update() override {
        // Paused channels still count as playing in SDL_mixer, so a pause does not drop their
        // voices here.
        std::erase_if(voices_, [&](const auto& entry) { return !IsPlaying(entry.first); });
    }
    const char* Name() const override { return "SDL_mixer"; }

private:
    struct VoiceState {
        int channel;
        uint64_t startTicks;
        double length;
        bool loop;
    };
    struct CachedChunk {
        std::shared_ptr<const AudioClip> clip;  // the chunk points into the clip's samples
        Mix_Chunk* chunk;
    };
    // SDL_mixer's own sum saturates before this point: the groups' headroom is what keeps it clear of
    // that; the limiter keeps the device's output under full scale.
    static void Limit(void* limiter, Uint8* stream, int bytes) {
        auto* samples = reinterpret_cast<int16_t*>(stream);
        const size_t count = static_cast<size_t>(bytes) / sizeof(int16_t);
        std::vector<float> mix(samples, samples + count);
        // The floats keep the int16 scale rather than -1 to 1, and Process takes a frame count,
        // hence the division by the channel count.
        static_cast<MasterLimiter*>(limiter)->Process(mix.data(), count / AudioClip::kChannels,
                                                      AudioClip::kChannels, AudioClip::kSampleRate);
        for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(std::lround(mix[i]));
    }
    static int ToMixVolume(float gain) {
        // MIX_MAX_VOLUME is 128, so gain 0.5 gives 64 and 1.5 is held at 128. The lower bound
        // matters too: a negative volume makes Mix_Volume report the volume instead of setting it.
        return std::clamp(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
    }
    // Returns -1 for an unknown voice and for one whose channel has been reused. If voice 3 ended
    // on channel 2 and voice 9 now plays there, owners_[2] is 9 and voice 3 can no longer affect
    // it.
    int ChannelOf(VoiceId voice) const {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return -1;
        const int channel = it->second.channel;
        return owners_[static_cast<size_t>(channel)] == voice ? channel : -1;
    }
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
        if (!clip) return nullptr;
        clip->Wait();
        if (clip->samples.empty()) return nullptr;
        auto it = chunks_.find(clip.get());
        if (it != chunks_.end()) return it->second.chunk;
        auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip->samples.data()));
        Mix_Chunk* chunk =
            Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(clip->samples.size() * sizeof(int16_t)));
        // Mix_QuickLoad_RAW does not copy the samples, so the cache entry holds the clip for as
        // long as the chunk exists. That also keeps the clip's address, the map key, from being
        // reused by another clip.
        if (chunk != nullptr) chunks_[clip.get()] = {clip, chunk};
        return chunk;
    }

    int channels_ = 0;
    std::vector<VoiceId> owners_;  // the voice each channel last played
    std::unordered_map<VoiceId, VoiceState> voices_;
    std::unordered_map<const AudioClip*, CachedChunk> chunks_;
    // Starts at 1 because 0 means "no voice", both as Start's failure result and in owners_ for an
    // unused channel.
    VoiceId next_ = 1;
    MasterLimiter limiter_;  // used on SDL_mixer's thread only, once the device is open
    bool paused_ = false;
    uint64_t pausedAt_ = 0;  // SDL ticks
};

struct SystemState {
    std::unique_ptr<AudioBackend> backend;
    std::vector<Ref<AudioSource>> playing;
    uint64_t attachedWorld = 0;
    World::SystemId system = 0;
    bool resetRegistered = false;
};
SystemState& State() {
    static SystemState state;
    if (!state.resetRegistered) {
        // Set before registering, and still set while the reset callback calls State(), so that
        // call does not register again. The callback clears it last, and the next use registers
        // anew.
        state.resetRegistered = true;
        ProcessState::OnReset([] {
            SystemState& s = State();
            s.backend.reset();
            s.playing.clear();
            s.resetRegistered = false;
        });
    }
    return state;
}

}  // namespace

namespace detail {
// Adds the source to the list the end-of-frame system walks, once even if it is noted repeatedly.
void NotePlaying(AudioSource* source) {
    auto& playing = State().playing;
    for (const auto& r : playing) {
        if (r.Get() == source) return;
    }
    playing.emplace_back(source);
}
}  // namespace detail

AudioBackend& AudioSystem::Backend() {
    SystemState& s = State();
    if (!s.backend) s.backend = std::make_unique<HeadlessAudioBackend>();
    return *s.backend;
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    State().backend = std::move(backend);
}

void AudioSystem::HandOver(std::unique_ptr<AudioBackend> backend) {
    std::vector<Ref<AudioSource>> moving;
    for (const Ref<AudioSource>& r : State().playing) {
        if (r && r->IsPlaying()) {
            moving.push_back(r);
            // Sources are stopped while their old backend still exists, since voice ids mean
            // nothing to another one. They are then played again from a separate list, as
            // State().playing may change meanwhile.
            r->Stop();
        }
    }
    State().backend = std::move(backend);
    for (const Ref<AudioSource>& r : moving) {
        if (r) r->Play();
    }
}

// Returns null with the reason in error if the device cannot be opened. The result is not
// installed; that is left to SetBackend or HandOver.
std::unique_ptr<AudioBackend> AudioSystem::OpenDevice(std::string& error) {
    auto backend = std::make_unique<SdlMixerBackend>();
    if (!backend->Open(error)) return nullptr;
    return backend;
}

void AudioSystem::Attach(World& world) {
    SystemState& s = State();
    if (s.attachedWorld == world.Serial()) return;
    s.attachedWorld = world.Serial();
    s.system = world.AddSystem(FramePhase::EndOfFrame, [] {
        auto& playing = State().playing;
        // Destroyed and finished sources go first, so the gain refresh below touches live ones
        // only.
        std::erase_if(playing, [](const Ref<AudioSource>& r) { return !r || !r->IsPlaying(); });
        for (auto& r : playing) r->RefreshGain();
        Backend().Update();
    });
}

}  // namespace Engine
