// The designed sounds: every catalogue name has a finished file made by the build, the babble tells the
// two characters and the moods apart, water is broadband noise with a falling spectrum, music loops
// join seamlessly, and the game's mix (the intro, every sound in turn) never reaches full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Audio.h"
#include "content/Content.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "game/audio/SoundManager.h"
#include "tests/support/TestWorld.h"
#include "tools/synth/SoundSynth.h"

namespace {

using SoundSynth::Buffer;
using SoundSynth::kRate;

nlohmann::json Designs() {
    std::ifstream in(std::string(RT_SOURCE_DIR) + "/content/audio/designs.json");
    return nlohmann::json::parse(in, nullptr, true, true);
}

// The fundamental (Hz) of one 1024-sample window at `at`: past the autocorrelation's first dip below
// zero, the lag of its strongest peak down to 90 Hz; 0 when there is none.
double WindowPitch(const Buffer& s, size_t at) {
    const size_t window = 1024;
    double bestCorr = -1;
    int bestLag = 0;
    bool dipped = false;
    for (int lag = 1; lag <= kRate / 90; ++lag) {
        double c = 0, a = 0, b = 0;
        for (size_t i = 0; i < window; ++i) {
            c += s[at + i] * s[at + i + lag];
            a += s[at + i] * s[at + i];
            b += s[at + i + lag] * s[at + i + lag];
        }
        c /= std::sqrt(a * b) + 1e-12;
        dipped = dipped || c < 0;
        if (dipped && c > bestCorr) bestCorr = c, bestLag = lag;
    }
    return bestLag > 0 ? static_cast<double>(kRate) / bestLag : 0;
}

// The median pitch (Hz) of the voiced windows of `s` (louder than a third of its loudest) whose start
// lies between `from` and `to`, fractions of the voiced stretch of the line.
double Pitch(const Buffer& s, double from, double to) {
    const size_t hop = 512, span = 1024 + kRate / 90 + 1;
    std::vector<std::pair<size_t, double>> energy;
    double loudest = 0;
    for (size_t at = 0; at + span < s.size(); at += hop) {
        double e = 0;
        for (size_t i = 0; i < 1024; ++i) e += s[at + i] * s[at + i];
        energy.emplace_back(at, e);
        loudest = std::max(loudest, e);
    }
    std::vector<std::pair<size_t, double>> voiced;
    for (const auto& w : energy) {
        if (w.second > loudest / 3) voiced.push_back(w);
    }
    if (voiced.empty()) return 0;
    const double first = static_cast<double>(voiced.front().first),
                 last = static_cast<double>(voiced.back().first);
    std::vector<double> pitches;
    for (const auto& [at, e] : voiced) {
        const double u = last > first ? (static_cast<double>(at) - first) / (last - first) : 0;
        if (u >= from && u <= to) pitches.push_back(WindowPitch(s, at));
    }
    if (pitches.empty()) return 0;
    std::nth_element(pitches.begin(), pitches.begin() + pitches.size() / 2, pitches.end());
    return pitches[pitches.size() / 2];
}

// Mean power of `s` at `freq` (Hz), over every 4096-sample window (Hann), around the frequency.
double PowerAt(const Buffer& s, double freq) {
    const size_t n = 4096;
    double total = 0;
    int count = 0;
    for (size_t at = 0; at + n <= s.size(); at += n / 2) {
        for (double f : {freq * 0.9, freq, freq * 1.1}) {
            double re = 0, im = 0;
            for (size_t i = 0; i < n; ++i) {
                const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (n - 1));
                const double ph = 2 * std::numbers::pi * f * i / kRate;
                re += w * s[at + i] * std::cos(ph);
                im += w * s[at + i] * std::sin(ph);
            }
            total += re * re + im * im;
            ++count;
        }
    }
    return total / std::max(count, 1);
}
double Decibels(double power) {
    return 10 * std::log10(power + 1e-20);
}

}  // namespace

TEST(DesignedSounds, EveryCatalogueNameIsAFinishedFileTheBuildMadeNotAPlaceholder) {
    auto catalogue = SoundManager::FromNames();
    for (const auto* list :
         {&catalogue->listSoundName, &catalogue->listVoiceName, &catalogue->listMusicName}) {
        for (const SoundInfo& entry : *list) {
            ASSERT_NE(entry.soundClip, nullptr) << entry.SoundName;
            EXPECT_FALSE(entry.soundClip->placeholder) << entry.SoundName << " has no designed sound";
            EXPECT_GT(entry.soundClip->Length(), 0.05) << entry.SoundName;
        }
    }
    for (const SoundInfo& entry : catalogue->listMusicName)
        EXPECT_GE(entry.soundClip->Length(), 6.0) << entry.SoundName;
}

TEST(DesignedSounds, RudeBabblesHigherAndQuickerThanTobbinAndTheMoodsRiseOrFall) {
    const nlohmann::json voices = Designs()["voices"];
    struct Case {
        const char* mood;
        bool rises;
    };
    for (Case c : {Case{"hooray", true}, Case{"ohno", false}}) {
        const Buffer rude =
            SoundSynth::RenderVoice({{"who", "Rude"}, {"mood", c.mood}, {"syllables", 4}}, voices, 7);
        const Buffer tobbin =
            SoundSynth::RenderVoice({{"who", "Tobbin"}, {"mood", c.mood}, {"syllables", 4}}, voices, 7);
        EXPECT_GT(Pitch(rude, 0, 1), 1.5 * Pitch(tobbin, 0, 1)) << c.mood;
        EXPECT_LT(rude.size(), tobbin.size()) << c.mood;  // the same four syllables, said quicker
        for (const Buffer* line : {&rude, &tobbin}) {
            const double start = Pitch(*line, 0, 0.35), end = Pitch(*line, 0.65, 1);
            if (c.rises) {
                EXPECT_GT(end, start * 1.15) << c.mood;
            } else {
                EXPECT_LT(end, start / 1.15) << c.mood;
            }
        }
    }
}

TEST(DesignedSounds, ALineNamedForACharacterIsSaidInThatCharactersVoice) {
    const nlohmann::json designs = Designs();
    auto whoseName = [](const std::string& name) -> std::string {
        if (name.find("Rude") != std::string::npos) return "Rude";
        if (name.find("Tobbin") != std::string::npos || name.find("TB") != std::string::npos) return "Tobbin";
        return "";
    };
    for (const auto& [name, line] : designs["voicelines"].items()) {
        const std::string owner = whoseName(name);
        if (!owner.empty()) {
            EXPECT_EQ(line.value("who", ""), owner) << name;
        }
    }
    for (const auto& [name, sound] : designs["sounds"].items()) {
        const std::string owner = whoseName(name);
        for (const auto& layer : sound["layers"]) {
            if (!owner.empty() && layer.contains("babble")) {
                EXPECT_EQ(layer["babble"].value("who", ""), owner) << name;
            }
        }
    }
}

TEST(DesignedSounds, RunningWaterIsBroadbandNoiseWithAFallingSpectrumUnlikeAChime) {
    const nlohmann::json designs = Designs();
    const Buffer water = SoundSynth::RenderSound(designs["sounds"]["XaNuoc"], designs["voices"], 5);
    const double low = Decibels(PowerAt(water, 400)), mid = Decibels(PowerAt(water, 1600)),
                 high = Decibels(PowerAt(water, 6400));
    EXPECT_GT(low, mid);
    EXPECT_GT(mid, high);
    EXPECT_GT(high, low - 30);  // still there at the top: a hiss, not a hum
    // Between its notes a chime is silent; water fills those frequencies too.
    const Buffer chime = SoundSynth::RenderSound(designs["sounds"]["Correct"], designs["voices"], 5);
    const double gap = 950;  // Hz, between the chime's notes and partials
    EXPECT_LT(Decibels(PowerAt(chime, gap)), Decibels(PowerAt(chime, 784)) - 20);
    EXPECT_GT(Decibels(PowerAt(water, gap)), Decibels(PowerAt(water, 784)) - 6);
}

TEST(DesignedSounds, MusicLoopsJoinWithoutAStep) {
    const nlohmann::json designs = Designs();
    for (const auto& [name, track] : designs["music"].items()) {
        const Buffer loop = SoundSynth::RenderMusic(track, SoundSynth::Seed(name));
        ASSERT_GT(loop.size(), 2u);
        double largestStep = 0;
        for (size_t i = 1; i < loop.size(); ++i)
            largestStep = std::max<double>(largestStep, std::abs(loop[i] - loop[i - 1]));
        EXPECT_LE(std::abs(loop.front() - loop.back()), largestStep) << name;
        // Notes that ring past the end come back in at the start, so the loop does not start silent.
        double head = 0;
        for (size_t i = 0; i < 200; ++i) head = std::max<double>(head, std::abs(loop[i]));
        EXPECT_GT(head, 0) << name;
    }
}

namespace {

// A headless run of a scene with its mix recorded: fails on any sample at full scale.
class MixTest : public Testing::TestWorld {
protected:
    void Record() {
        path = DataDir() / "mix.wav";
        auto recorder = std::make_unique<Engine::HeadlessAudioBackend>();
        ASSERT_TRUE(recorder->RecordTo(path));
        Engine::AudioSystem::SetBackend(std::move(recorder));
        Engine::AudioSystem::Attach(world());
        Content::RegisterAll(world());
    }
    // Finishes the file and reads its 16-bit samples back.
    std::vector<int16_t> Finish() {
        Engine::AudioSystem::SetBackend(nullptr);
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> samples((bytes.size() - 44) / 2);
        std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
        return samples;
    }
    static void ExpectLoudButNeverFullScale(const std::vector<int16_t>& samples) {
        ASSERT_FALSE(samples.empty());
        size_t full = 0;
        int peak = 0;
        for (int16_t s : samples) {
            full += s == 32767 || s == -32768 || s == -32767;
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        EXPECT_EQ(full, 0u) << "samples at full scale";
        EXPECT_GT(peak, 32767 / 4) << "the mix is nearly silent";
    }
    std::filesystem::path path;
};

}  // namespace

TEST_F(MixTest, TheIntroNeverReachesFullScale) {
    Record();
    world().LoadScene(Content::kFirstScene);
    RunFor(12);
    ExpectLoudButNeverFullScale(Finish());
}

TEST_F(MixTest, EverySoundVoiceLineAndTuneOfTheSoundsSceneNeverReachesFullScale) {
    Record();
    world().LoadScene(Content::kSoundsScene);
    // One whole round: every sound and voice line with its gap, then four seconds of each tune.
    double round = 7 * 4.0;
    auto catalogue = SoundManager::FromNames();
    for (const auto* list : {&catalogue->listSoundName, &catalogue->listVoiceName}) {
        for (const SoundInfo& entry : *list) round += entry.soundClip->Length() + 0.3;
    }
    RunFor(round + 1);
    ExpectLoudButNeverFullScale(Finish());
}
