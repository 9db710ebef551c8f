/*
 * Checks that sounds keep time with the game clock and that a clip comes out the same whichever
 * way it is obtained. The playback tests build a source on a new node, move the clock with RunFor,
 * then read the source and the headless backend's list of playing clips. The file tests record a
 * WAV through a backend of their own, point AudioClip at folders under the test's data directory
 * and compare samples with clips made directly. Those folders are static settings, so both tests
 * set them back to empty at their end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "tests/support/TestWorld.h"

using Engine::AudioClip;
using Engine::ClipKind;

namespace {
class AudioSourceTest : public Testing::TestWorld {
protected:
    // The clip is constant-valued stereo: the frame count is cut to a whole number before it is
    // doubled, so left and right stay paired. With 0.5 s that is half of kSampleRate frames, two
    // samples each. The node keeps the component; the caller only borrows the pointer.
    Engine::AudioSource* MakeSource(double seconds, bool loop) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = "tone";
        clip->samples.assign(static_cast<size_t>(seconds * AudioClip::kSampleRate) * 2, 1000);
        auto* source = Engine::Node::Create("Speaker")->AddComponent<Engine::AudioSource>();
        source->clip = clip;
        source->loop = loop;
        return source;
    }
};
}  // namespace

TEST_F(AudioSourceTest, AOneShotPlaysForItsLengthOnTheGameClock) {
    auto* source = MakeSource(0.5, false);
    source->Play();
    RunFor(0.25);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.25, 1e-6);
    Engine::Time::SetTimeScale(0);  // a paused game holds its sounds
    RunFor(1.0);
    EXPECT_TRUE(source->IsPlaying());
    Engine::Time::SetTimeScale(1);
    // Only 0.25 s had counted before the pause, so this brings the total to 0.55 s, past the 0.5 s
    // clip. Had the paused second counted, the source would already have failed the check above.
    RunFor(0.3);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0);
}

TEST_F(AudioSourceTest, ALoopWrapsAndStopsWhenItsNodeIsDeactivated) {
    auto* source = MakeSource(0.5, true);
    source->Play();
    // 1.2 s over a 0.5 s clip is two full passes (1.0 s) and 0.2 s into the third.
    RunFor(1.2);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.2, 1e-6);
    // The cast is to a reference, so a backend of another type throws and fails the test instead
    // of being misread.
    auto& backend = dynamic_cast<Engine::HeadlessAudioBackend&>(Engine::AudioSystem::Backend());
    EXPECT_EQ(backend.PlayingClips(), std::vector<std::string>{"tone"});
    // No frame is run after this: the source and the backend must both have stopped by the time
    // SetActive returns.
    source->GetNode()->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(backend.PlayingClips().empty());
}

TEST_F(AudioSourceTest, PlaceholdersHaveLengthsThatSuitTheirKind) {
    struct Case {
        const char* name;
        ClipKind kind;
        double min, max;
    };
    // Two names for each kind, with length limits in seconds that belong to the kind and not to
    // the name.
    const Case cases[] = {{"Button", ClipKind::Sound, 0.1, 0.8},    {"Wrong", ClipKind::Sound, 0.1, 0.8},
                          {"Bath_Open", ClipKind::Voice, 1.0, 3.0}, {"Wellcome", ClipKind::Voice, 1.0, 3.0},
                          {"Home", ClipKind::Music, 4.0, 12.0},     {"NhacNhay", ClipKind::Music, 4.0, 12.0}};
    for (const Case& c : cases) {
        auto clip = AudioClip::Synthesize(c.name, c.kind);
        EXPECT_GE(clip->Length(), c.min) << c.name;
        EXPECT_LE(clip->Length(), c.max) << c.name;
        // A second synthesis must match sample for sample, so the result may depend on nothing but
        // the name and the kind.
        EXPECT_EQ(clip->samples, AudioClip::Synthesize(c.name, c.kind)->samples)
            << "the same name, the same sound";
        int peak = 0;
        // Widened to int first, because the absolute value of -32768 does not fit in 16 bits.
        for (int16_t s : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000) << c.name << " is audible";
    }
    EXPECT_NE(AudioClip::Synthesize("Button", ClipKind::Sound)->samples,
              AudioClip::Synthesize("Wrong", ClipKind::Sound)->samples);
}

TEST_F(AudioSourceTest, AWavFileInTheAssetsFolderIsUsedInsteadOfAPlaceholder) {
    const auto dir = DataDir() / "assets" / "audio" / "sounds";
    std::filesystem::create_directories(dir);
    {
        // The recorder lives only in this block, so it is destroyed before the file is loaded
        // below.
        Engine::HeadlessAudioBackend recorder;
        ASSERT_TRUE(recorder.RecordTo(dir / "Recorded.wav"));
        auto clip = AudioClip::Synthesize("Recorded", ClipKind::Sound);
        recorder.Start(clip, false, 1.0f);
        RunFor(1.0);
        // The clock has moved 1 s since Start, and this one Update takes in the whole stretch,
        // which is why the loaded clip is expected to last about 1.0 s and not just the length of
        // the synthesized sound.
        recorder.Update();
    }
    AudioClip::SetAssetsDirectory(DataDir() / "assets");
    auto loaded = AudioClip::Load("Recorded", ClipKind::Sound);
    AudioClip::SetAssetsDirectory({});
    EXPECT_FALSE(loaded->placeholder);
    EXPECT_NEAR(loaded->Length(), 1.0, 0.02);
    auto synthesized = AudioClip::Synthesize("Recorded", ClipKind::Sound);
    // This must stop the test on failure: the std::equal below walks the synthesized length
    // through both buffers and would read past the end of a shorter recording.
    ASSERT_GT(loaded->samples.size(), synthesized->samples.size());
    EXPECT_TRUE(std::equal(synthesized->samples.begin(), synthesized->samples.end(), loaded->samples.begin()))
        << "the recorded mix starts with the clip";
}

// A clip loaded in the background is, once used, the very clip a load at once gives: the same samples
// from a placeholder, a WAV file or a broken WAV file (which is told as a warning when handed over).
TEST_F(AudioSourceTest, ClipsLoadedInTheBackgroundEqualClipsLoadedAtOnce) {
    const auto dir = DataDir() / "assets" / "audio" / "sounds";
    std::filesystem::create_directories(dir);
    {
        Engine::HeadlessAudioBackend recorder;
        ASSERT_TRUE(recorder.RecordTo(dir / "BackgroundWav.wav"));
        recorder.Start(AudioClip::Synthesize("BackgroundWav", ClipKind::Sound), false, 1.0f);
        RunFor(0.5);
        recorder.Update();
    }
    // The temporary stream closes at the end of this statement, so the text is on disk before any
    // load starts.
    std::ofstream(dir / "BackgroundBroken.wav") << "not a wave file";
    // A designed sound of the build, used when the assets folder has no file of the name.
    const auto designedDir = DataDir() / "designed" / "sounds";
    std::filesystem::create_directories(designedDir);
    // The same recording under a name the assets folder does not have, so a load has to go on to
    // the designed folder to find it.
    std::filesystem::copy_file(dir / "BackgroundWav.wav", designedDir / "BackgroundDesigned.wav");
    AudioClip::SetAssetsDirectory(DataDir() / "assets");
    AudioClip::SetDesignedDirectory(DataDir() / "designed");
    // What each load should end as: placeholder means synthesized samples, warned means exactly
    // one warning in the log.
    struct Case {
        const char* name;
        ClipKind kind;
        bool placeholder;
        bool warned;
    };
    const Case cases[] = {{"BackgroundSound", ClipKind::Sound, true, false},
                          {"BackgroundMusic", ClipKind::Music, true, false},
                          {"BackgroundWav", ClipKind::Sound, false, false},
                          {"BackgroundDesigned", ClipKind::Sound, false, false},
                          {"BackgroundBroken", ClipKind::Sound, true, true}};
    std::vector<std::shared_ptr<AudioClip>> clips;
    // All loads are started before any clip is used, so several may be pending at once.
    for (const Case& c : cases) clips.push_back(AudioClip::LoadInBackground(c.name, c.kind));
    for (size_t i = 0; i < clips.size(); ++i) {
        const Case& c = cases[i];
        // Asking again, finished or not, must give the same pointer and not a second load.
        EXPECT_EQ(AudioClip::LoadInBackground(c.name, c.kind), clips[i]) << c.name << ": one clip per name";
        // This is the first use of the clip's data. Ready is expected right after it with no frame
        // run between, so Frames has to wait for a pending load rather than report an unfinished
        // length.
        const size_t frames = clips[i]->Frames();
        EXPECT_TRUE(clips[i]->Ready()) << c.name;
        EXPECT_EQ(clips[i]->placeholder, c.placeholder) << c.name;
        const std::string file = std::string(c.name) + ".wav";
        // Follows the order of the lookup: the assets folder first, then the designed one. The
        // path is used only for cases that are not placeholders.
        const auto from = std::filesystem::exists(dir / file) ? dir / file : designedDir / file;
        const auto expected =
            c.placeholder ? AudioClip::Synthesize(c.name, c.kind) : AudioClip::FromWavFile(from, c.name);
        ASSERT_TRUE(expected) << c.name;
        EXPECT_EQ(clips[i]->samples, expected->samples) << c.name;
        EXPECT_EQ(frames, expected->Frames()) << c.name;
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning, std::string("Audio file ") + c.name + ".wav"),
                  c.warned ? 1 : 0)
            << c.name;
        // A direct load shares the clips made in the background, so it returns the same object.
        EXPECT_EQ(AudioClip::Load(c.name, c.kind), clips[i]) << c.name;
    }
    AudioClip::SetAssetsDirectory({});
    AudioClip::SetDesignedDirectory({});
}

TEST(SdlAudioDevice, PlaysOnTheDummyDriverWhenOneIsAvailable) {
    // Has to be set before the device is opened, since SDL reads the variable when it starts its
    // audio. The last argument replaces a value already in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto device = Engine::AudioSystem::OpenDevice(error);
    if (!device) GTEST_SKIP() << "no SDL audio driver: " << error;
    auto clip = AudioClip::Synthesize("Button", ClipKind::Sound);
    auto a = device->Start(clip, false, 1.0f);
    // The same clip plays twice under separate handles. This one loops and so cannot end by
    // itself: when it is no longer playing below, Stop is the reason.
    auto b = device->Start(clip, true, 0.5f);
    EXPECT_TRUE(device->IsPlaying(a));
    EXPECT_TRUE(device->IsPlaying(b));
    device->Stop(b);
    EXPECT_FALSE(device->IsPlaying(b));
}
