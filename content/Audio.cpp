#include "content/Audio.h"

#include "engine/core/World.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/framework/DDOL.h"

namespace Content {

namespace {

using Veko::Audio::AudioPlayer;

Engine::Node* BuildAudioPlayer(Engine::Node* parent) {
    Engine::Node* node = Engine::Node::Create("Audio player", parent);
    auto* player = node->AddComponent<AudioPlayer>();
    auto soundMixer = std::make_shared<Engine::AudioMixer>();
    soundMixer->name = "Sound";
    soundMixer->ExposeParameter("SoundVol", 0.0f);
    auto musicMixer = std::make_shared<Engine::AudioMixer>();
    musicMixer->name = "Music";
    musicMixer->ExposeParameter("MusicVol", 0.0f);
    player->audioMixer = {soundMixer, musicMixer};
    player->audioMixerGroups = {std::make_shared<Engine::AudioMixerGroup>("Sound", soundMixer, "SoundVol"),
                                std::make_shared<Engine::AudioMixerGroup>("Music", musicMixer, "MusicVol")};
    return node;
}

// Plays every sound, then every voice line, then a few seconds of each music track, and starts over.
class SoundsDemo : public Engine::Component {
protected:
    void Start() override { StartRoutine(PlayAll()); }

private:
    static constexpr double kGapSeconds = 0.3;
    static constexpr double kMusicSeconds = 4.0;

    Engine::Routine PlayAll() {
        for (;;) {
            AudioPlayer* player = AudioPlayer::Instance();
            SoundManager* catalogue = SoundManager::Instance();
            if (player == nullptr || catalogue == nullptr) co_return;
            for (const auto* list : {&catalogue->listSoundName, &catalogue->listVoiceName}) {
                for (const SoundInfo& entry : *list) {
                    Engine::Log::Info(
                        Engine::Format("Playing {0} ({1} s)", entry.SoundName, entry.soundClip->Length()));
                    player->PlaySound(entry.soundClip);
                    co_await Engine::Seconds(entry.soundClip->Length() + kGapSeconds);
                }
            }
            for (const SoundInfo& entry : catalogue->listMusicName) {
                Engine::Log::Info(Engine::Format("Playing music {0} ({1} s loop)", entry.SoundName,
                                                 entry.soundClip->Length()));
                player->PlayMusic(entry.soundClip, true, true);
                co_await Engine::Seconds(kMusicSeconds);
            }
            player->StopMusicList();
        }
    }
};

void BuildSoundsScene(Engine::Scene&) {
    Engine::Node* root = Engine::Node::Create("Sounds");
    root->AddComponent<SoundsDemo>();
}

}  // namespace

void RegisterAudioAssets() {
    Engine::Resources::Register(SoundManager::AssetPath, [] { return SoundManager::FromNames(); });
    Engine::Resources::RegisterTemplate(AudioPlayer::TemplatePath, BuildAudioPlayer);
    Engine::Resources::Register(Veko::Audio::AudioSetting::AssetName,
                                [] { return std::make_shared<Veko::Audio::AudioSetting>(); });
}

void RegisterSoundsScene(Engine::World& world) {
    world.RegisterScene(kSoundsScene, BuildSoundsScene);
}

}  // namespace Content
