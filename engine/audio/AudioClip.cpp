#include "engine/audio/AudioClip.h"

#include "engine/platform/Platform.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>

#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/platform/NameDice.h"

namespace Engine {

namespace {

const char* Folder(ClipKind kind) {
    switch (kind) {
        case ClipKind::Sound:
            return "sounds";
        case ClipKind::Voice:
            return "voices";
        case ClipKind::Music:
            return "music";
    }
    return "sounds";
}

constexpr double kTau = 2 * std::numbers::pi;
// A major pentatonic scale above A3 (Hz): any sequence of its notes sounds friendly.
constexpr double kPentatonic[] = {220.0, 246.94, 277.18, 329.63, 369.99,
                                  440.0, 493.88, 554.37, 659.25, 739.99};

void Put(std::vector<float>& mono, size_t at, float v) {
    if (at < mono.size()) mono[at] += v;
}

// A soft tone: sine with a touch of second harmonic, attack and exponential decay (seconds, Hz).
void Note(std::vector<float>& mono, double start, double length, double freq, double gain, double sweep = 0) {
    const size_t first = static_cast<size_t>(start * AudioClip::kSampleRate);
    const size_t count = static_cast<size_t>(length * AudioClip::kSampleRate);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / AudioClip::kSampleRate;
        const double attack = std::min(1.0, t / 0.008);
        const double release = std::min(1.0, (length - t) / 0.02);
        const double env = attack * std::max(0.0, release) * std::exp(-3.0 * t / length);
        phase += kTau * freq * (1.0 + sweep * t / length) / AudioClip::kSampleRate;
        Put(mono, first + i, static_cast<float>(gain * env * (std::sin(phase) + 0.25 * std::sin(2 * phase))));
    }
}

std::vector<float> SynthSound(NameDice& dice) {
    const double length = 0.15 + 0.45 * dice.Next();
    std::vector<float> mono(static_cast<size_t>(length * AudioClip::kSampleRate));
    const double base = kPentatonic[dice.Pick(10)] * (dice.Next() < 0.5 ? 1.0 : 2.0);
    switch (dice.Pick(3)) {
        case 0:
            Note(mono, 0, length, base, 0.5, 0.6);
            break;  // rising chirp
        case 1:
            Note(mono, 0, length, base * 1.5, 0.5, -0.4);
            break;  // falling chirp
        default:    // two notes
            Note(mono, 0, length / 2, base, 0.45);
            Note(mono, length / 2, length / 2, base * 1.5, 0.45);
            break;
    }
    return mono;
}

std::vector<float> SynthVoice(NameDice& dice) {
    const double length = 1.0 + 2.0 * dice.Next();
    std::vector<float> mono(static_cast<size_t>(length * AudioClip::kSampleRate));
    const double pitch = 200 + 140 * dice.Next();  // a child-like speaking pitch
    double t = 0.05;
    while (t < length - 0.15) {
        const double syllable = 0.12 + 0.14 * dice.Next();
        const double f = pitch * (0.85 + 0.35 * dice.Next());
        Note(mono, t, std::min(syllable, length - t), f, 0.35, 0.15 * (dice.Next() - 0.5));
        Note(mono, t, std::min(syllable, length - t), f * 3, 0.06);
        t += syllable + 0.03 + 0.08 * dice.Next();
    }
    return mono;
}

std::vector<float> SynthMusic(NameDice& dice) {
    const double beat = 60.0 / (100 + 30 * dice.Next());
    const int beats = 16;
    const double length = beat * beats;
    std::vector<float> mono(static_cast<size_t>(length * AudioClip::kSampleRate));
    const int root = dice.Pick(5);
    for (int b = 0; b < beats; ++b) {
        Note(mono, b * beat, beat * 0.9, kPentatonic[root + dice.Pick(5)], 0.22);
        if (b % 4 == 0) Note(mono, b * beat, beat * 3.8, kPentatonic[root] / 2, 0.18);
    }
    return mono;
}

std::shared_ptr<AudioClip> FromMono(const std::vector<float>& mono, const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->placeholder = true;
    clip->samples.resize(mono.size() * AudioClip::kChannels);
    for (size_t i = 0; i < mono.size(); ++i) {
        const auto s = static_cast<int16_t>(std::clamp(mono[i], -1.0f, 1.0f) * 32000.0f);
        clip->samples[2 * i] = s;
        clip->samples[2 * i + 1] = s;
    }
    return clip;
}

// OGG needs SDL_mixer's decoders, which need the opened device; its format is the clip format.
std::shared_ptr<AudioClip> FromOggFile(const std::filesystem::path& path, const std::string& name) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return nullptr;
    if (frequency != AudioClip::kSampleRate || channels != AudioClip::kChannels || format != AUDIO_S16SYS) {
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples.resize(chunk->alen / sizeof(int16_t));
    std::memcpy(clip->samples.data(), chunk->abuf, clip->samples.size() * sizeof(int16_t));
    Mix_FreeChunk(chunk);
    return clip;
}

}  // namespace

void AudioClip::SetAssetsDirectory(std::filesystem::path directory) {
    Platform::SetAssetsDirectory(std::move(directory));
}

std::filesystem::path AudioClip::AssetsDirectory() {
    return Platform::AssetsDirectory();
}

namespace {
std::filesystem::path& DesignedOverride() {
    static std::filesystem::path path;
    return path;
}
}  // namespace

std::filesystem::path AudioClip::DesignedDirectory() {
    if (!DesignedOverride().empty()) return DesignedOverride();
    return RT_DESIGNED_AUDIO_DIR;
}

void AudioClip::SetDesignedDirectory(std::filesystem::path directory) {
    DesignedOverride() = std::move(directory);
}

std::shared_ptr<AudioClip> AudioClip::FromWavFile(const std::filesystem::path& path,
                                                  const std::string& name) {
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &wav, &buffer, &length) == nullptr) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, kChannels, kSampleRate) <
        0) {
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return nullptr;
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples.resize(bytes / sizeof(int16_t));
    std::memcpy(clip->samples.data(), work.data(), clip->samples.size() * sizeof(int16_t));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Synthesize(const std::string& name, ClipKind kind) {
    NameDice dice{NameHash(name) | 1};
    switch (kind) {
        case ClipKind::Sound:
            return FromMono(SynthSound(dice), name);
        case ClipKind::Voice:
            return FromMono(SynthVoice(dice), name);
        case ClipKind::Music:
            return FromMono(SynthMusic(dice), name);
    }
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& name, ClipKind kind) {
    static std::map<std::pair<int, std::string>, std::shared_ptr<AudioClip>> cache;
    auto key = std::make_pair(static_cast<int>(kind), name);
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    const std::filesystem::path dir = AssetsDirectory() / "audio" / Folder(kind);
    std::shared_ptr<AudioClip> clip;
    std::error_code ec;
    if (std::filesystem::exists(dir / (name + ".wav"), ec)) {
        clip = FromWavFile(dir / (name + ".wav"), name);
        if (!clip) Log::Warning(Format("Audio file {0}.wav could not be read; using a placeholder", name));
    } else if (std::filesystem::exists(dir / (name + ".ogg"), ec)) {
        clip = FromOggFile(dir / (name + ".ogg"), name);
        if (!clip)
            Log::Warning(
                Format("Audio file {0}.ogg needs the audio device to decode; using a placeholder", name));
    }
    if (const auto designed = DesignedDirectory() / Folder(kind) / (name + ".wav");
        !clip && std::filesystem::exists(designed, ec)) {
        clip = FromWavFile(designed, name);
    }
    if (!clip) clip = Synthesize(name, kind);
    // A file clip decoded without the device open must not stay as a placeholder once it is open.
    if (!clip->placeholder || !std::filesystem::exists(dir / (name + ".ogg"), ec)) cache[key] = clip;
    return clip;
}

}  // namespace Engine
