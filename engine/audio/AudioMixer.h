// Mixers with exposed volume parameters in decibels, and the output groups sources are routed to.
// A group's gain is its mixer parameter's level; the lowest level (-80 dB) is silence.
#pragma once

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
    AudioMixerGroup(std::string groupName, std::shared_ptr<AudioMixer> mixer, std::string volumeParameter)
        : mixer_(std::move(mixer)), volumeParameter_(std::move(volumeParameter)) {
        name = std::move(groupName);
    }
    const std::shared_ptr<AudioMixer>& Mixer() const { return mixer_; }
    // The linear gain of the group's volume parameter (1 when it has none).
    float Gain() const;

private:
    std::shared_ptr<AudioMixer> mixer_;
    std::string volumeParameter_;
};

}  // namespace Engine
