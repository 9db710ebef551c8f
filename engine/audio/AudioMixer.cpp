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
    if (!(decibels > kMinDecibels)) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixerGroup::Gain() const {
    float db = 0;
    if (!mixer_ || !mixer_->GetFloat(volumeParameter_, db)) return 1.0f;
    return AudioMixer::DecibelsToGain(db);
}

}  // namespace Engine
