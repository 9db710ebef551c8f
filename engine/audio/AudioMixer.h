// Mixers with exposed volume parameters in decibels, and the output groups sources are routed to.
// A group's gain is its mixer parameter's level; the lowest level (-80 dB) is silence.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "engine/resources/Resources.h"

namespace Engine {

class AudioMixer : public Asset {
public:
    static constexpr float kMinDecibels = -80.0f;  // silence
    static constexpr float kMaxDecibels = 20.0f;

    // Makes `parameter` settable, starting at `decibels`.
    void ExposeParameter(const std::string& parameter, float decibels = 0.0f);
    // Sets an exposed parameter, clamped to [kMinDecibels, kMaxDecibels]; false if not exposed.
    bool SetFloat(const std::string& parameter, float decibels);
    bool GetFloat(const std::string& parameter, float& decibels) const;

    // 10^(dB/20), and exactly 0 at kMinDecibels or below.
    static float DecibelsToGain(float decibels);

private:
    std::map<std::string, float> parameters_;
};

class AudioMixerGroup : public Asset {
public:
    // `headroomDecibels` (0 or less) is the group's fixed trim under its volume parameter: the room it
    // leaves in the mix for the other groups.
    AudioMixerGroup(std::string groupName, std::shared_ptr<AudioMixer> mixer, std::string volumeParameter,
                    float headroomDecibels = 0.0f)
        : mixer_(std::move(mixer)),
          volumeParameter_(std::move(volumeParameter)),
          headroom_(std::min(0.0f, headroomDecibels)) {
        name = std::move(groupName);
    }
    const std::shared_ptr<AudioMixer>& Mixer() const { return mixer_; }
    // The linear gain of the group's volume parameter (1 when it has none) times its headroom trim.
    float Gain() const;
    float HeadroomDecibels() const { return headroom_; }

private:
    std::shared_ptr<AudioMixer> mixer_;
    std::string volumeParameter_;
    float headroom_ = 0;  // decibels
};

// The master limiter: keeps every sample of the final mix under `ceiling` (linear, of full scale) by
// turning the gain down at once on a peak and back up smoothly. Channels are linked, so the stereo
// image stays put. Samples are in full-scale units (32767 is 1).
class MasterLimiter {
public:
    static constexpr float kCeiling = 0.89f;         // about -1 dBFS
    static constexpr float kReleaseSeconds = 0.12f;  // from a peak back to full gain, roughly
    // Limits `frames` interleaved frames of `channels` in place.
    void Process(float* samples, size_t frames, int channels, int sampleRate);
    float Gain() const { return gain_; }

private:
    float gain_ = 1;
};

}  // namespace Engine
