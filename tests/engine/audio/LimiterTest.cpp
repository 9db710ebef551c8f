// The master limiter and the groups' headroom: what keeps the mix under full scale.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/AudioMixer.h"

using Engine::MasterLimiter;

namespace {
constexpr int kRate = 44100;
constexpr float kFull = 32767.0f;

// `seconds` of stereo sine at `amplitude` (of full scale), Hz.
std::vector<float> Sine(double seconds, double freq, float amplitude) {
    std::vector<float> s(static_cast<size_t>(seconds * kRate) * 2);
    for (size_t f = 0; f < s.size() / 2; ++f) {
        const float v =
            amplitude * kFull * static_cast<float>(std::sin(2 * std::numbers::pi * freq * f / kRate));
        s[2 * f] = v;
        s[2 * f + 1] = -v;
    }
    return s;
}
float Peak(const std::vector<float>& s, size_t from = 0) {
    float p = 0;
    for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::abs(s[i]) / kFull);
    return p;
}
}  // namespace

TEST(MasterLimiter, HoldsAnOverloadUnderTheCeilingAndLetsQuietSoundThroughAgain) {
    MasterLimiter limiter;
    std::vector<float> quiet = Sine(0.2, 440, 0.5f);
    const std::vector<float> original = quiet;
    limiter.Process(quiet.data(), quiet.size() / 2, 2, kRate);
    EXPECT_EQ(quiet, original);  // under the ceiling nothing changes

    std::vector<float> loud = Sine(0.5, 220, 2.0f);  // twice full scale
    loud[1000] = 40 * kFull;                         // and one wild sample
    limiter.Process(loud.data(), loud.size() / 2, 2, kRate);
    EXPECT_LE(Peak(loud), MasterLimiter::kCeiling + 1e-6f);
    EXPECT_GT(Peak(loud, loud.size() / 2),
              MasterLimiter::kCeiling * 0.9f);  // held at the ceiling, not crushed

    // After the overload the gain comes back within half a second.
    std::vector<float> after = Sine(0.5, 440, 0.5f);
    limiter.Process(after.data(), after.size() / 2, 2, kRate);
    EXPECT_NEAR(limiter.Gain(), 1.0f, 0.01f);
    EXPECT_NEAR(Peak(after, after.size() / 2), 0.5f, 0.01f);
}

TEST(AudioMixerGroup, HeadroomTrimsUnderTheVolumeParameterAndIsNeverABoost) {
    auto mixer = std::make_shared<Engine::AudioMixer>();
    mixer->ExposeParameter("Vol", -6.0f);
    EXPECT_NEAR(Engine::AudioMixerGroup("g", mixer, "Vol", -9.0f).Gain(), std::pow(10.0f, -15.0f / 20),
                1e-5f);
    EXPECT_NEAR(Engine::AudioMixerGroup("g", mixer, "Vol", 6.0f).Gain(), std::pow(10.0f, -6.0f / 20), 1e-5f);
    mixer->SetFloat("Vol", Engine::AudioMixer::kMinDecibels);
    EXPECT_EQ(Engine::AudioMixerGroup("g", mixer, "Vol", -9.0f).Gain(), 0.0f);  // silence stays silence
}
