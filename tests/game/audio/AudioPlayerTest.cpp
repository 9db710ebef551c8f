/*
 * Tests the audio player and the sound catalogue in stepped time. Clips of known length are made
 * in memory, done-callbacks write to a shared journal, and RunFor moves the world on so that a
 * test can check which callbacks have run by a given moment. A play takes a source from the idle
 * list or adds one, holds it in the current sound or music list, and returns it when it stops or
 * ends. Sounds and music share the idle sources but are listed and stopped separately.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "content/Audio.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/framework/Callback.h"
#include "tests/support/TestWorld.h"

using Veko::Audio::AudioPlayer;
using Veko::Audio::AudioPtr;

namespace {

// Makes a constant-level clip that lasts the given time. The length is truncated before it is
// doubled, so the buffer always holds whole pairs of samples.
AudioClipPtr ClipOf(const std::string& name, double seconds) {
    auto clip = std::make_shared<Engine::AudioClip>();
    clip->name = name;
    clip->samples.assign(static_cast<size_t>(seconds * Engine::AudioClip::kSampleRate) * 2, 100);
    return clip;
}

class AudioPlayerTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        Content::RegisterAudioAssets();
        player = AudioPlayer::Instance();
        ASSERT_NE(player, nullptr);
    }
    Engine::Action<> Note(const std::string& what) {
        return [this, what] { journal.push_back(what); };
    }
    int PlayingSources(const std::string& clip) const {
        int n = 0;
        for (const AudioPtr& a : player->listCurrentSound)
            n += a->NameClip() == clip && a->Source()->IsPlaying();
        return n;
    }
    AudioPlayer* player = nullptr;
};

}  // namespace

TEST_F(AudioPlayerTest, ThePlayerHangsUnderThePersistentHostWithItsSetting) {
    EXPECT_EQ(player->GetNode()->GetParent()->name, "DDOL");
    EXPECT_TRUE(player->GetNode()->SurvivesSceneLoad());
    ASSERT_NE(player->setting, nullptr);
    EXPECT_TRUE(player->setting->IsStopSoundOnLoadScene());
    EXPECT_EQ(AudioPlayer::Instance(), player);
}

TEST_F(AudioPlayerTest, PlayingAOneShotAgainCutsTheFirstAndOnlyTheSecondFinishes) {
    auto clip = ClipOf("Button", 0.5);
    player->PlaySound(clip, false, false, Note("first"));
    RunFor(0.2);
    player->PlaySound(clip, false, false, Note("second"));
    EXPECT_EQ(PlayingSources("Button"), 1);
    EXPECT_EQ(player->listCurrentSound.size(), 1u);
    // Now at 0.65 s: the first play would have ended at 0.5 and the second, begun at 0.2, ends at
    // 0.7. The next step to 0.75 passes that end.
    RunFor(0.45);
    EXPECT_TRUE(journal.empty()) << "the second play has not reached its end yet";
    RunFor(0.1);
    EXPECT_EQ(journal, std::vector<std::string>{"second"});
    EXPECT_TRUE(player->listCurrentSound.empty());
}

TEST_F(AudioPlayerTest, StackPlayLetsBothPlayToTheirEnds) {
    auto clip = ClipOf("Jump", 0.3);
    player->PlaySound(clip, false, false, Note("a"), false, true);
    RunFor(0.1);
    player->PlaySound(clip, false, false, Note("b"), false, true);
    EXPECT_EQ(PlayingSources("Jump"), 2);
    // The plays run from 0 to 0.3 and from 0.1 to 0.4, so the check at 0.35 falls between their
    // ends and the one at 0.45 after both.
    RunFor(0.25);
    EXPECT_EQ(journal, std::vector<std::string>{"a"});
    RunFor(0.1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
}

TEST_F(AudioPlayerTest, IgnoreIfPlayingReturnsAtOnceWithoutOnDone) {
    auto clip = ClipOf("Wow", 0.3);
    player->PlaySound(clip);
    player->PlaySound(clip, false, false, Note("ignored"), true);
    EXPECT_EQ(player->listCurrentSound.size(), 1u);
    // Longer than the clip, to show that the ignored callback is dropped and not run when the
    // first play ends.
    RunFor(1.0);
    EXPECT_TRUE(journal.empty());
    player->PlaySound(clip, false, false, Note("played"), true);  // nothing plays it now
    RunFor(0.4);
    EXPECT_EQ(journal, std::vector<std::string>{"played"});
}

TEST_F(AudioPlayerTest, StopSoundListLeavesMusicAndCallsNoOnDone) {
    player->PlayMusic(ClipOf("Home", 4.0), true, true);
    player->PlaySound(ClipOf("Wow", 0.3), false, false, Note("wow"));
    player->PlaySound(ClipOf("Hot", 0.3), true, false, Note("hot"));
    player->StopSoundList();
    EXPECT_TRUE(player->listCurrentSound.empty());
    RunFor(1.0);
    EXPECT_TRUE(journal.empty());
    ASSERT_EQ(player->listCurrentMusic.size(), 1u);
    EXPECT_TRUE(player->listCurrentMusic[0]->Source()->IsPlaying());
    // Both sounds gave back their sources, the looping one too; the music still holds the third.
    EXPECT_EQ(player->listAvailableAud.size(), 2u);
}

// All three start together and end at 0.1, 0.2 and 0.3 s, so the idle order (Short, Middle, Long)
// differs from the order they were started in.
TEST_F(AudioPlayerTest, IdleSourcesAreReusedInTheOrderTheyWentIdle) {
    player->PlaySound(ClipOf("Long", 0.3));
    player->PlaySound(ClipOf("Short", 0.1));
    player->PlaySound(ClipOf("Middle", 0.2));
    std::map<std::string, Engine::AudioSource*> sourceOf;
    // Recorded while they play, because an idle source has its clip cleared and can no longer be
    // found by name.
    for (const AudioPtr& a : player->listCurrentSound) sourceOf[a->NameClip()] = a->Source();
    RunFor(0.5);
    ASSERT_EQ(player->listAvailableAud.size(), 3u);
    EXPECT_EQ(player->listAvailableAud[0]->Source(), sourceOf["Short"]);
    EXPECT_EQ(player->listAvailableAud[1]->Source(), sourceOf["Middle"]);
    EXPECT_EQ(player->listAvailableAud[2]->Source(), sourceOf["Long"]);
    for (const AudioPtr& a : player->listAvailableAud) EXPECT_EQ(a->Source()->clip, nullptr);

    // Music draws on the same idle list, takes the source at its front and moves it to the music
    // mixer group.
    player->PlayMusic(ClipOf("Tam", 1.0), true);
    EXPECT_EQ(player->listCurrentMusic[0]->Source(), sourceOf["Short"]);
    EXPECT_EQ(player->listCurrentMusic[0]->Source()->outputAudioMixerGroup, player->audioMixerGroups[1]);
    EXPECT_EQ(player->GetNode()->GetComponents<Engine::AudioSource>().size(), 3u)
        << "sources are never destroyed";
}

TEST_F(AudioPlayerTest, ALoopPlaysUntilStoppedByNameAndNeverFinishes) {
    player->PlaySound(ClipOf("XaNuoc", 0.2), true, false, Note("done"));
    RunFor(2.0);
    EXPECT_EQ(PlayingSources("XaNuoc"), 1);
    player->StopSound(std::string("Other"));
    EXPECT_EQ(PlayingSources("XaNuoc"), 1);
    player->StopSound(ClipOf("XaNuoc", 0.1));  // a clip stands for its name
    EXPECT_TRUE(player->listCurrentSound.empty());
    EXPECT_TRUE(journal.empty());
}

TEST_F(AudioPlayerTest, MusicHasItsOwnListsAndOneShotMusicFinishes) {
    player->PlayMusic(ClipOf("Ngu", 0.5), false, true, Note("music done"));
    player->PlaySound(ClipOf("Ngu", 2.0));
    player->StopMusic(std::string("Ngu"));
    EXPECT_TRUE(player->listCurrentMusic.empty());
    EXPECT_EQ(player->listCurrentSound.size(), 1u) << "stopping music by name leaves a sound of that name";
    // This play reuses the stopped one's text, so a callback from the stopped play would show up
    // as a second entry.
    player->PlayMusic(ClipOf("An", 0.5), false, true, Note("music done"));
    RunFor(0.6);
    EXPECT_EQ(journal, std::vector<std::string>{"music done"});
}

TEST_F(AudioPlayerTest, VolumesAreSetInDecibelsAndZeroIsSilent) {
    struct Case {
        float value;
        float decibels;
    };
    // The expected level is 20 * log10(value): 0.5 gives -6.0206 and 0.1 gives -20. The logarithm
    // has no finite value at zero or below, so those inputs get the floor of -80.
    const Case cases[] = {{1.0f, 0.0f}, {0.5f, -6.0206f}, {0.1f, -20.0f}, {0.0f, -80.0f}, {-1.0f, -80.0f}};
    for (const Case& c : cases) {
        player->ChangeSoundVol(c.value);
        player->ChangeMusicVol(c.value);
        float sound = 1, music = 1;
        ASSERT_TRUE(player->audioMixer[0]->GetFloat("SoundVol", sound));
        ASSERT_TRUE(player->audioMixer[1]->GetFloat("MusicVol", music));
        EXPECT_NEAR(sound, c.decibels, 1e-3) << c.value;
        EXPECT_NEAR(music, c.decibels, 1e-3) << c.value;
    }
    // The last case left the level at -80 dB, which must count as full silence; the plain formula
    // would give a gain of 0.0001.
    EXPECT_EQ(player->audioMixerGroups[0]->Gain(), 0.0f);
    player->ChangeSoundVol(0.5f);
    player->PlaySound(ClipOf("Wow", 1.0));
    // The volume, under the sound group's fixed headroom.
    const float headroom = Engine::AudioMixer::DecibelsToGain(player->audioMixerGroups[0]->HeadroomDecibels());
    EXPECT_LT(headroom, 1.0f);
    EXPECT_NEAR(player->listCurrentSound[0]->Source()->EffectiveGain(), 0.5f * headroom, 1e-4);
}

TEST_F(AudioPlayerTest, AnOnDoneBoundToADestroyedComponentIsCut) {
    auto* phase = Engine::Node::Create("Phase")->AddComponent<Engine::AudioSource>();
    // Both clips end after the phase node is gone; the callback bound to the living player shows
    // that only the dead owner's is cut.
    player->PlaySound(ClipOf("Wow", 0.2), false, false, Veko::BindToLifetime(phase, Note("phase")));
    player->PlaySound(ClipOf("Hot", 0.2), false, false, Veko::BindToLifetime(player, Note("player")));
    Engine::Destroy(phase->GetNode());
    RunFor(0.5);
    EXPECT_EQ(journal, std::vector<std::string>{"player"});
}

TEST_F(AudioPlayerTest, NoClipPlaysNothingButTheStepGoesOnOnTheNextFrame) {
    player->PlaySound(SoundManager::GetSound("NoSuchSound"), false, false, Note("done"));
    EXPECT_TRUE(player->listCurrentSound.empty());
    EXPECT_TRUE(journal.empty());
    Step();
    EXPECT_EQ(journal, std::vector<std::string>{"done"});
    // A done-callback that asks for the missing clip again goes round once a frame: no recursion.
    int rounds = 0;
    // The lambda holds itself by reference, so again has to stay in scope while frames run. The
    // limit bounds the recursion if a callback were ever run at once inside PlaySound.
    std::function<void()> again = [&] {
        if (++rounds < 100000) player->PlaySound(nullptr, false, false, again);
    };
    player->PlaySound(nullptr, false, false, again);
    RunFrames(3);
    // Each frame runs one round, which queues the next, so three frames give exactly three.
    EXPECT_EQ(rounds, 3);
    // A loop of no clip never ends, so it has no done to call; one bound to a dead owner is cut.
    auto* phase = Engine::Node::Create("Phase")->AddComponent<Engine::AudioSource>();
    player->PlaySound(nullptr, true, false, Note("loop"));
    player->PlayMusic(nullptr, false, false, Veko::BindToLifetime(phase, Note("dead")));
    Engine::Destroy(phase->GetNode());
    RunFrames(2);
    // The again rounds still go on during these frames, but they count without writing to the
    // journal.
    EXPECT_EQ(journal, std::vector<std::string>{"done"});
}

TEST_F(AudioPlayerTest, TheCatalogueHasOneEntryPerMemberNamedAfterIt) {
    SoundManager* catalogue = SoundManager::Instance();
    ASSERT_NE(catalogue, nullptr);
    ASSERT_EQ(catalogue->ListSoundName().size(), 51u);
    ASSERT_EQ(catalogue->ListVocieName().size(), 32u);
    ASSERT_EQ(catalogue->ListMusicName().size(), 7u);
    EXPECT_EQ(static_cast<int>(SoundName::WrongVoice), 50);
    EXPECT_EQ(static_cast<int>(SoundName::Button), 32);
    EXPECT_EQ(static_cast<int>(VoiceName::Wellcome), 31);
    EXPECT_EQ(static_cast<int>(VoiceName::Medal_WoaYouHave), 16);
    EXPECT_EQ(static_cast<int>(MusicName::NhacNhay), 6);
    // The list index equals the enum value, so a member inserted or moved without its entry breaks
    // the match here.
    for (size_t i = 0; i < 51; ++i) {
        EXPECT_EQ(catalogue->listSoundName[i].SoundName, EnumMemberName(static_cast<SoundName>(i)));
        EXPECT_EQ(catalogue->listSoundName[i].soundClip->name, catalogue->listSoundName[i].SoundName);
    }
    EXPECT_EQ(SoundManager::GetSound(SoundName::Button)->name, "Button");
    EXPECT_EQ(SoundManager::GetVoice("Bath_Open"), SoundManager::GetVoice(VoiceName::Bath_Open));
    EXPECT_EQ(SoundManager::GetSound("Bath_Open"), nullptr) << "a name search stays in its own list";
    EXPECT_EQ(SoundManager::GetMusic("Button"), nullptr);
    EXPECT_NE(SoundManager::GetMusic("GiatDo"), SoundManager::GetSound("GiatDo"));
    EXPECT_EQ(SoundManager::GetMusic(SoundName::GiatDo), SoundManager::GetMusic(MusicName::GiatDo));
}

TEST(SoundManagerMissing, EveryAccessLogsThatTheCatalogueIsMissing) {
    Testing::LogRecorder log;
    // Empties the registry, so that a catalogue registered by an earlier test cannot be found.
    Engine::Resources::Clear();
    EXPECT_EQ(SoundManager::GetSound(SoundName::Button), nullptr);
    EXPECT_EQ(SoundManager::GetVoice("Bath_Open"), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "\"SoundManager\" is missing"), 2);
}
