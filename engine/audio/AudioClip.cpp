#include "engine/audio/AudioClip.h"

#include "engine/platform/Platform.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <numbers>
#include <thread>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "engine/platform/Format.h"
#include "engine/platform/Host.h"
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
// The oscillator turns a unit phasor by a step that itself turns by a constant amount each sample (the
// frequency sweeps linearly), and the decay is a constant factor per sample: no sine or exponential per
// sample, as clips are made while the game runs.
void Note(std::vector<float>& mono, double start, double length, double freq, double gain, double sweep = 0) {
    const size_t first = static_cast<size_t>(start * AudioClip::kSampleRate);
    const size_t count = static_cast<size_t>(length * AudioClip::kSampleRate);
    const double rate = AudioClip::kSampleRate;
    const double w0 = kTau * freq / rate, dw = kTau * freq * sweep / (length * rate * rate);
    double zr = 1, zi = 0;                              // the phasor, at phase 0
    double sr = std::cos(w0), si = std::sin(w0);        // this sample's step
    const double tr = std::cos(dw), ti = std::sin(dw);  // the step's own turn per sample
    const double fall = std::exp(-3.0 / (length * rate));
    double decay = 1;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double attack = std::min(1.0, t / 0.008);
        const double release = std::min(1.0, (length - t) / 0.02);
        const double env = attack * std::max(0.0, release) * decay;
        decay *= fall;
        const double nr = zr * sr - zi * si, ni = zr * si + zi * sr;
        zr = nr;
        zi = ni;
        const double nsr = sr * tr - si * ti, nsi = sr * ti + si * tr;
        sr = nsr;
        si = nsi;
        if ((i & 1023) == 1023) {  // keep both on the unit circle
            const double zn = 1 / std::sqrt(zr * zr + zi * zi), sn = 1 / std::sqrt(sr * sr + si * si);
            zr *= zn, zi *= zn, sr *= sn, si *= sn;
        }
        // sin(2 phase) = 2 sin(phase) cos(phase).
        Put(mono, first + i, static_cast<float>(gain * env * (zi + 0.5 * zi * zr)));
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

// ---- loading in the background

// One clip's load: queued, then taken by the worker (or by the main thread when it needs the clip
// first), then done with its samples waiting to be handed over.
struct AudioClip::Pending {
    enum class State { Queued, Working, Done };
    std::string name;
    ClipKind kind;
    std::filesystem::path wav;       // the assets folder's file; empty: none
    std::filesystem::path designed;  // the build's designed sound, when there is no usable file; empty: none
    State state = State::Queued;
    std::vector<int16_t> samples;
    bool placeholder = false;
    bool wavFailed = false;  // told on the main thread, where the log lives
};

namespace {

// Reads or synthesizes a pending clip's samples; runs on any thread and touches no shared state.
void Produce(AudioClip::Pending& job, std::vector<int16_t>& samples, bool& placeholder) {
    std::shared_ptr<AudioClip> made;
    if (!job.wav.empty()) made = AudioClip::FromWavFile(job.wav, job.name);
    job.wavFailed = !job.wav.empty() && !made;
    if (!made && !job.designed.empty()) made = AudioClip::FromWavFile(job.designed, job.name);
    if (!made) made = AudioClip::Synthesize(job.name, job.kind);
    samples = std::move(made->samples);
    placeholder = made->placeholder;
}

// How much lower than the game's threads the clip worker runs, where the system lets a thread say.
[[maybe_unused]] constexpr int kBackgroundNice = 10;

// One worker thread for the process, started by the first background load and joined at exit (none
// where the build has no threads).
class ClipWorker {
public:
    static ClipWorker& Get() {
        static ClipWorker worker;
        return worker;
    }

    void Add(std::shared_ptr<AudioClip::Pending> job) {
        if constexpr (!Host::kThreads) {  // no worker: the clip is made now
            std::unique_lock lock(mutex_);
            Run(*job, lock);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
            if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
        }
        changed_.notify_all();
    }

    // Main thread: `job` done, by the worker or here.
    void Finish(AudioClip::Pending& job) {
        std::unique_lock lock(mutex_);
        if (job.state == AudioClip::Pending::State::Queued) {
            std::erase_if(queue_, [&](const auto& q) { return q.get() == &job; });
            Run(job, lock);
            return;
        }
        changed_.wait(lock, [&] { return job.state == AudioClip::Pending::State::Done; });
    }

    bool Done(const AudioClip::Pending& job) {
        std::lock_guard lock(mutex_);
        return job.state == AudioClip::Pending::State::Done;
    }

    ~ClipWorker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            queue_.clear();
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    // Does `job` with the lock released and marks it done; the lock is held on entry and on return.
    static void Run(AudioClip::Pending& job, std::unique_lock<std::mutex>& lock) {
        job.state = AudioClip::Pending::State::Working;
        lock.unlock();
        std::vector<int16_t> samples;
        bool placeholder = false;
        Produce(job, samples, placeholder);
        lock.lock();
        job.samples = std::move(samples);
        job.placeholder = placeholder;
        job.state = AudioClip::Pending::State::Done;
    }

    void Loop() {
#if defined(__linux__)
        // Clips are read ahead of need: the frame and the picture painter come first on a busy device.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBackgroundNice);
#endif
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            std::shared_ptr<AudioClip::Pending> job = std::move(queue_.front());
            queue_.pop_front();
            Run(*job, lock);
            // SDL keeps its error text per thread; this thread is not SDL's, so free it each time.
            if (!job->wav.empty() || !job->designed.empty()) SDL_TLSCleanup();
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<AudioClip::Pending>> queue_;
    std::thread thread_;
    bool stop_ = false;
};

}  // namespace

AudioClip::AudioClip() = default;
AudioClip::~AudioClip() = default;

bool AudioClip::Ready() const {
    if (!pending_) return true;
    if (!ClipWorker::Get().Done(*pending_)) return false;
    Wait();  // done: the hand-over is a move
    return true;
}

void AudioClip::Wait() const {
    if (!pending_) return;
    std::shared_ptr<Pending> job = std::move(pending_);
    ClipWorker::Get().Finish(*job);
    auto* self = const_cast<AudioClip*>(this);
    self->samples = std::move(job->samples);
    self->placeholder = job->placeholder;
    if (job->wavFailed)
        Log::Warning(Format("Audio file {0}.wav could not be read; using a placeholder", name));
}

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

namespace {
std::map<std::pair<int, std::string>, std::shared_ptr<AudioClip>>& ClipCache() {
    static std::map<std::pair<int, std::string>, std::shared_ptr<AudioClip>> cache;
    return cache;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadInBackground(const std::string& name, ClipKind kind) {
    auto& cache = ClipCache();
    auto key = std::make_pair(static_cast<int>(kind), name);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const std::filesystem::path dir = AssetsDirectory() / "audio" / Folder(kind);
    std::error_code ec;
    if (std::filesystem::exists(dir / (name + ".ogg"), ec) &&
        !std::filesystem::exists(dir / (name + ".wav"), ec))
        return Load(name, kind);
    auto job = std::make_shared<Pending>();
    job->name = name;
    job->kind = kind;
    if (std::filesystem::exists(dir / (name + ".wav"), ec)) job->wav = dir / (name + ".wav");
    if (const auto designed = DesignedDirectory() / Folder(kind) / (name + ".wav");
        std::filesystem::exists(designed, ec))
        job->designed = designed;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->pending_ = job;
    ClipWorker::Get().Add(std::move(job));
    cache[key] = clip;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& name, ClipKind kind) {
    auto& cache = ClipCache();
    auto key = std::make_pair(static_cast<int>(kind), name);
    if (auto it = cache.find(key); it != cache.end()) {
        it->second->Wait();
        return it->second;
    }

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
