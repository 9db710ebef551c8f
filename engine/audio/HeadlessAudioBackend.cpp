/*
 * Plays clips without a sound device, by arithmetic on the world clock: a voice is a clip plus its
 * start time, and whether and where it plays follows from the time elapsed. Samples are mixed only
 * while a WAV recording is open. Each mix covers the span from the last written frame up to now,
 * so the voice list must be brought up to date in the file before voices are removed from it.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"

namespace Engine {

namespace {
void PutLE(std::FILE* f, uint32_t v, int bytes) {
    // Lowest byte first, as WAV requires: 0x0102 in two bytes is written as 02 01.
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}
void WriteWavHeader(std::FILE* f, uint64_t frames) {
    const uint32_t data = static_cast<uint32_t>(frames * AudioClip::kChannels * 2);
    // Rewinding lets the same function write the provisional header and later overwrite it with
    // the true length. It leaves the position at byte 44, where the samples begin.
    std::fseek(f, 0, SEEK_SET);
    std::fputs("RIFF", f);
    // The RIFF size counts what follows this field: one second is 176400 data bytes, so 176436.
    PutLE(f, 36 + data, 4);
    std::fputs("WAVEfmt ", f);
    PutLE(f, 16, 4);
    PutLE(f, 1, 2);  // PCM
    PutLE(f, AudioClip::kChannels, 2);
    PutLE(f, AudioClip::kSampleRate, 4);
    PutLE(f, AudioClip::kSampleRate * AudioClip::kChannels * 2, 4);
    PutLE(f, AudioClip::kChannels * 2, 2);
    PutLE(f, 16, 2);
    std::fputs("data", f);
    PutLE(f, data, 4);
}
}  // namespace

HeadlessAudioBackend::~HeadlessAudioBackend() {
    FinishRecording();
}

double HeadlessAudioBackend::Now() {
    World* world = World::Current();
    return world ? world->Clock().time : 0.0;
}

bool HeadlessAudioBackend::Playing(const Voice& v, double now) const {
    // Rejecting empty clips here also keeps Position from dividing by a zero length. Frames()
    // waits for a clip still loading in the background.
    if (v.stopped || !v.clip || v.clip->Frames() == 0) return false;
    return v.loop || now - v.start < v.clip->Length();
}

AudioBackend::VoiceId HeadlessAudioBackend::Start(std::shared_ptr<const AudioClip> clip, bool loop,
                                                  float gain) {
    if (wav_ != nullptr) MixUntil(Now());
    VoiceId id = next_++;
    voices_[id] = Voice{std::move(clip), loop, gain, Now(), false};
    return id;
}

void HeadlessAudioBackend::Stop(VoiceId voice) {
    // The voice was audible until now, so its share is mixed before it is erased; otherwise the
    // recording would lose everything since the last mix.
    if (wav_ != nullptr) MixUntil(Now());
    voices_.erase(voice);
}

void HeadlessAudioBackend::SetGain(VoiceId voice, float gain) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.gain = gain;
}

bool HeadlessAudioBackend::IsPlaying(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && Playing(it->second, Now());
}

double HeadlessAudioBackend::Position(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !Playing(it->second, Now())) return 0.0;
    const double elapsed = Now() - it->second.start;
    // A looping 2 s clip started 5 s ago is at 1 s.
    return it->second.loop ? std::fmod(elapsed, it->second.clip->Length()) : elapsed;
}

std::vector<std::string> HeadlessAudioBackend::PlayingClips() const {
    std::vector<std::string> names;
    const double now = Now();
    for (const auto& [id, v] : voices_) {
        if (Playing(v, now)) names.push_back(v.clip->name);
    }
    return names;
}

void HeadlessAudioBackend::Update() {
    const double now = Now();
    // Mixing precedes the removal because a voice that ended since the last update still has its
    // tail to contribute.
    if (wav_ != nullptr) MixUntil(now);
    std::erase_if(voices_, [&](const auto& entry) { return !Playing(entry.second, now); });
}

bool HeadlessAudioBackend::RecordTo(const std::filesystem::path& path) {
    FinishRecording();
    wav_ = std::fopen(path.c_str(), "wb");
    wavPath_ = path;
    if (wav_ == nullptr) {
        Log::Error(Format("Cannot write the audio mix to {0}", path.string()));
        return false;
    }
    // framesWritten_ is a position on the world clock, not a count from the start of the file.
    // Recording begun at 2 s starts at frame 88200, and framesStart_ keeps that value so the
    // length can be worked out at the end.
    framesWritten_ = static_cast<uint64_t>(std::llround(Now() * AudioClip::kSampleRate));
    WriteWavHeader(wav_, 0);
    framesStart_ = framesWritten_;
    return true;
}

void HeadlessAudioBackend::MixUntil(double now) {
    const auto target = static_cast<uint64_t>(std::llround(now * AudioClip::kSampleRate));
    // Several calls can fall on the same clock time; this also keeps the unsigned subtraction
    // below from wrapping.
    if (target <= framesWritten_) return;
    std::vector<float> mix((target - framesWritten_) * AudioClip::kChannels, 0.0f);
    for (const auto& [id, v] : voices_) {
        if (v.stopped || !v.clip || v.clip->Frames() == 0) continue;
        const auto startFrame = static_cast<int64_t>(std::llround(v.start * AudioClip::kSampleRate));
        const auto frames = static_cast<int64_t>(v.clip->Frames());
        for (uint64_t f = framesWritten_; f < target; ++f) {
            // Position within the clip: a voice started at 1 s (frame 44100) is at 100 when f is
            // 44200. Negative means it has not started yet.
            int64_t at = static_cast<int64_t>(f) - startFrame;
            if (at < 0) continue;
            // Wrapping before the end check keeps a loop from reaching the break: with 1000
            // frames, 2500 becomes 500.
            if (v.loop) at %= frames;
            if (at >= frames) break;
            for (int c = 0; c < AudioClip::kChannels; ++c) {
                mix[(f - framesWritten_) * AudioClip::kChannels + static_cast<size_t>(c)] +=
                    v.gain *
                    v.clip->samples[static_cast<size_t>(at) * AudioClip::kChannels + static_cast<size_t>(c)];
            }
        }
    }
    // Voices are summed as floats and limited before the conversion to 16 bits, so loud overlaps
    // are turned down rather than cut off.
    limiter_.Process(mix.data(), target - framesWritten_, AudioClip::kChannels, AudioClip::kSampleRate);
    for (float s : mix) {
        const auto v = static_cast<int16_t>(std::clamp(s, -32768.0f, 32767.0f));
        // Going through uint16_t keeps the two's complement bits: -2 becomes 0xFFFE, written as FE
        // FF.
        PutLE(wav_, static_cast<uint16_t>(v), 2);
    }
    framesWritten_ = target;
}

bool HeadlessAudioBackend::StopRecording() {
    if (wav_ == nullptr) return true;
    // The remaining samples go first, because the header needs the final frame count and writing
    // it moves the file position back to the start.
    MixUntil(Now());
    WriteWavHeader(wav_, framesWritten_ - framesStart_);
    // The stream's error flag persists, so a failed write from any earlier mix is reported here.
    // Closing is a separate statement so that it happens even when flushing failed.
    const bool written = std::fflush(wav_) == 0 && std::ferror(wav_) == 0;
    const bool closed = std::fclose(wav_) == 0;
    wav_ = nullptr;
    if (written && closed) return true;
    Log::Error(Format("Cannot write the audio mix to {0}", wavPath_.string()));
    return false;
}

}  // namespace Engine
