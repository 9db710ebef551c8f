// Audio clips: named, immutable sample data at 44100 frames per second, two interleaved 16-bit
// channels. A clip is read from the assets folder when a file of its name is there (WAV, or OGG through
// SDL_mixer once the device is open), otherwise synthesized from its name so every named clip exists.
// LoadInBackground hands the reading or synthesis to a worker thread, so a catalogue of clips costs the
// frame nothing; the samples are handed over on the main thread when the clip is first used.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"

namespace Engine {

// What a clip is for; it picks the assets sub-folder and the placeholder's length and character.
enum class ClipKind { Sound, Voice, Music };

class AudioClip : public Asset {
public:
    static constexpr int kSampleRate = 44100;  // frames per second
    static constexpr int kChannels = 2;

    // Interleaved left, right. Of a clip loaded in the background, read them after Ready() or Wait().
    std::vector<int16_t> samples;
    bool placeholder = false;  // synthesized rather than read from a file

    AudioClip();
    ~AudioClip() override;
    size_t Frames() const {
        Wait();
        return samples.size() / kChannels;
    }
    double Length() const { return static_cast<double>(Frames()) / kSampleRate; }  // seconds

    // Whether the samples are in (always, but for a background load still running).
    bool Ready() const;
    // Main thread: makes the samples ready now, waiting for the worker or doing the work itself when the
    // worker has not come to it yet. Cheap once ready.
    void Wait() const;

    // The clip `name` of `kind`: "<assets>/audio/{sounds,voices,music}/<name>.wav" (or .ogg), else the
    // designed sound of that name that the build made ("<designed>/{sounds,voices,music}/<name>.wav"),
    // else a placeholder. Clips are cached for the process: the same name and kind give the same clip.
    static std::shared_ptr<AudioClip> Load(const std::string& name, ClipKind kind);
    // As Load, from the same cache, but a WAV file or a placeholder is read or made on a worker thread
    // and the clip returned at once, still pending. (An OGG file needs the device and loads at once.)
    static std::shared_ptr<AudioClip> LoadInBackground(const std::string& name, ClipKind kind);
    // A short pleasant sound made from the name: sounds last a fraction of a second, voice lines one to
    // three seconds, music is a seamless loop of several seconds. The same name gives the same samples.
    static std::shared_ptr<AudioClip> Synthesize(const std::string& name, ClipKind kind);
    // A clip read from a WAV file (converted to the clip format); nullptr if it cannot be read.
    static std::shared_ptr<AudioClip> FromWavFile(const std::filesystem::path& path, const std::string& name);

    // Where Load looks: the engine's assets folder (Platform::AssetsDirectory).
    static void SetAssetsDirectory(std::filesystem::path directory);
    static std::filesystem::path AssetsDirectory();
    // Where the build writes the designed sounds (tools/synth_sounds); an override for tests and tools.
    static std::filesystem::path DesignedDirectory();
    static void SetDesignedDirectory(std::filesystem::path directory);

    struct Pending;

private:
    // Set while a background load has not been handed over; main thread only.
    mutable std::shared_ptr<Pending> pending_;
};

}  // namespace Engine
