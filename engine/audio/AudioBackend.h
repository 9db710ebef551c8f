// The audio output behind every AudioSource: the SDL_mixer device in the window build, or the headless
// backend, which keeps each voice's state on the game clock (scaled seconds) so tests can ask exactly
// what is playing, and can write the mix to a WAV file. AudioSystem holds the current backend.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace Engine {

class World;

class AudioBackend {
public:
    using VoiceId = uint64_t;  // 0 is no voice
    virtual ~AudioBackend() = default;
    virtual VoiceId Start(std::shared_ptr<const AudioClip> clip, bool loop, float gain) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;  // linear
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual double Position(VoiceId voice) const = 0;  // seconds into the clip
    virtual void Update() {}                           // once per frame
    // Holds every voice where it is (true) or lets them go on (false): the application's pause.
    virtual void SetPaused(bool paused) { (void)paused; }
    virtual const char* Name() const = 0;
};

class HeadlessAudioBackend : public AudioBackend {
public:
    HeadlessAudioBackend() = default;
    ~HeadlessAudioBackend() override;  // finishes the WAV file, if one is being written

    VoiceId Start(std::shared_ptr<const AudioClip> clip, bool loop, float gain) override;
    void Stop(VoiceId voice) override;
    void SetGain(VoiceId voice, float gain) override;
    bool IsPlaying(VoiceId voice) const override;
    double Position(VoiceId voice) const override;
    void Update() override;  // mixes the time passed into the WAV file, when writing one
    const char* Name() const override { return "headless"; }

    // Writes the mix of everything played from now on to `path` (16-bit stereo, 44100 Hz).
    bool RecordTo(const std::filesystem::path& path);
    // Finishes the WAV file being written, if any; false (logged) when any of it could not be written.
    bool StopRecording();
    // Names of the clips playing now, in the order they started.
    std::vector<std::string> PlayingClips() const;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
        float gain = 1;
        double start = 0;  // game clock, scaled seconds
        bool stopped = false;
    };
    static double Now();
    bool Playing(const Voice& v, double now) const;
    void MixUntil(double now);
    void FinishRecording() { StopRecording(); }

    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
    std::FILE* wav_ = nullptr;
    std::filesystem::path wavPath_;
    uint64_t framesWritten_ = 0;  // the game clock's frame count up to which the file is mixed
    uint64_t framesStart_ = 0;
    MasterLimiter limiter_;
};

class AudioSystem {
public:
    // The current backend; a headless one until another is set.
    static AudioBackend& Backend();
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    // As SetBackend while sources play (a device that opened late): what plays on the old backend stops
    // there and starts again, from its beginning, on the new one.
    static void HandOver(std::unique_ptr<AudioBackend> backend);
    // Opens the SDL_mixer device (one channel per playing voice); nullptr with the reason in `error`.
    static std::unique_ptr<AudioBackend> OpenDevice(std::string& error);
    // Each frame of `world`: playing sources follow their volume and group levels, the backend updates.
    static void Attach(World& world);
};

}  // namespace Engine
