/*
 * Turns decibel levels into linear gains and holds the finished mix under a ceiling. A mixer
 * stores a level per named parameter; a group looks its own up on each Gain() call, adds its trim
 * in decibels and converts the sum. The limiter works apart from both, on samples that are already
 * summed.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void AudioMixer::ExposeParameter(const std::string& parameter, float decibels) {
    parameters_[parameter] = std::clamp(decibels, kMinDecibels, kMaxDecibels);
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) return false;
    it->second = std::isnan(decibels) ? kMinDecibels : std::clamp(decibels, kMinDecibels, kMaxDecibels);
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) const {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) return false;
    decibels = it->second;
    return true;
}

float AudioMixer::DecibelsToGain(float decibels) {
    // Written as a negation so that NaN gives silence too. At -80 the result is 0, not the
    // formula's 0.0001.
    if (!(decibels > kMinDecibels)) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixerGroup::Gain() const {
    float db = 0;
    // Without a mixer or an exposed parameter the level counts as 0 dB, so the trim alone decides:
    // -6 gives about 0.5.
    if (!mixer_ || !mixer_->GetFloat(volumeParameter_, db)) db = 0;
    return AudioMixer::DecibelsToGain(db + headroom_);
}

void MasterLimiter::Process(float* samples, size_t frames, int channels, int sampleRate) {
    constexpr float kFullScale = 32767.0f;
    // The time constant is a quarter of kReleaseSeconds, 0.03 s, so about 98% of a gap closes in
    // 0.12 s. gain_ carries over between calls, so a release continues across block boundaries.
    const float release = 1.0f - std::exp(-1.0f / (kReleaseSeconds / 4 * static_cast<float>(sampleRate)));
    for (size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * static_cast<size_t>(channels);
        float peak = 0;
        for (int c = 0; c < channels; ++c) peak = std::max(peak, std::abs(frame[c]) / kFullScale);
        // Down at once to what this frame allows, up again gently: the gain never exceeds what the
        // frame allows, so no sample passes the ceiling.
        const float wanted = peak > kCeiling ? kCeiling / peak : 1.0f;
        gain_ = wanted < gain_ ? wanted : gain_ + (wanted - gain_) * release;
        for (int c = 0; c < channels; ++c) frame[c] *= gain_;
    }
}

}  // namespace Engine
