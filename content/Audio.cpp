/*
 * Hands the resource system callbacks that make the sound catalogue, the audio player and its
 * settings, and gives the world a demo scene that walks through the catalogue. The demo scene
 * builds a camera, a canvas and two text labels, then wires the labels into a component whose
 * coroutine does the playing. That coroutine owns no audio objects: it fetches the player and the
 * catalogue through their Instance calls at the start of each pass.
 */
#include "content/Audio.h"
#include "content/Layout.h"

#include "content/Palette.h"
#include "engine/core/World.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/framework/DDOL.h"

namespace Content {

namespace {

// As amplitude factors, 10^(-6/20) is about 0.50 and 10^(-12/20) about 0.25, so at equal input the
// music peaks at half the level of a sound.
constexpr float kSoundHeadroomDecibels = -6.0f;
constexpr float kMusicHeadroomDecibels = -12.0f;

using Veko::Audio::AudioPlayer;

Engine::Node* BuildAudioPlayer(Engine::Node* parent) {
    Engine::Node* node = Engine::Node::Create("Audio player", parent);
    auto* player = node->AddComponent<AudioPlayer>();
    // Each exposed parameter name must match the one given to the mixer's group below, and both
    // lists keep sound first, music second.
    auto soundMixer = std::make_shared<Engine::AudioMixer>();
    soundMixer->name = "Sound";
    soundMixer->ExposeParameter("SoundVol", 0.0f);
    auto musicMixer = std::make_shared<Engine::AudioMixer>();
    musicMixer->name = "Music";
    musicMixer->ExposeParameter("MusicVol", 0.0f);
    player->audioMixer = {soundMixer, musicMixer};
    // Headroom per group: sounds and voices sit just under full level, the music well under them, so a
    // few sounds over a tune stay clear of full scale; the master limiter catches what is left.
    player->audioMixerGroups = {
        std::make_shared<Engine::AudioMixerGroup>("Sound", soundMixer, "SoundVol", kSoundHeadroomDecibels),
        std::make_shared<Engine::AudioMixerGroup>("Music", musicMixer, "MusicVol", kMusicHeadroomDecibels)};
    return node;
}

// Plays every sound, then every voice line, then a few seconds of each music track, and starts over,
// showing the name of what plays.
class SoundsDemo : public Engine::Component {
public:
    Engine::Ref<Engine::Text> label;
    Engine::Ref<Engine::Text> kind;

protected:
    void Start() override { StartRoutine(PlayAll()); }

private:
    static constexpr double kGapSeconds = 0.3;
    static constexpr double kMusicSeconds = 4.0;

    // Endless coroutine, started once: if the player or the catalogue is missing at the start of a
    // pass, it ends for good and is not retried.
    Engine::Routine PlayAll() {
        for (;;) {
            AudioPlayer* player = AudioPlayer::Instance();
            SoundManager* catalogue = SoundManager::Instance();
            if (player == nullptr || catalogue == nullptr) co_return;
            // Iterates over the lists' addresses, so the pointer comparison below can tell sounds
            // from voice lines.
            for (const auto* list : {&catalogue->listSoundName, &catalogue->listVoiceName}) {
                for (const SoundInfo& entry : *list) {
                    Engine::Log::Info(
                        Engine::Format("Playing {0} ({1} s)", entry.SoundName, entry.soundClip->Length()));
                    Show(entry.SoundName, list == &catalogue->listSoundName ? "sound" : "voice line");
                    player->PlaySound(entry.soundClip);
                    // Waits out the whole clip plus the gap, so entries don't overlap: a 1.2 s
                    // clip holds the loop for 1.5 s.
                    co_await Engine::Seconds(entry.soundClip->Length() + kGapSeconds);
                }
            }
            for (const SoundInfo& entry : catalogue->listMusicName) {
                Engine::Log::Info(Engine::Format("Playing music {0} ({1} s loop)", entry.SoundName,
                                                 entry.soundClip->Length()));
                Show(entry.SoundName, "music");
                player->PlayMusic(entry.soundClip, true, true);
                // A fixed wait, whatever the track's length; the next PlayMusic call follows
                // without a stop in between.
                co_await Engine::Seconds(kMusicSeconds);
            }
            // Ends the last track before the next pass returns to the sounds.
            player->StopMusicList();
        }
    }
    // Either label may be unset; the other is still updated.
    void Show(const std::string& name, const char* what) {
        if (label) label->text = name;
        if (kind) kind->text = what;
    }
};

Engine::Text* AddLabel(Engine::Node* parent, const char* name, Engine::Vec2 pos, int fontSize,
                       Engine::Color color) {
    Engine::Node* n = Engine::Node::Create(name, parent);
    auto* rt = Engine::RectTransform::Ensure(n);
    // The box height follows the font, 200 giving 320 units and 80 giving 128.
    rt->SetSizeDelta({2000, static_cast<float>(fontSize) * 1.6f});
    rt->SetAnchoredPosition(pos);
    auto* text = n->AddComponent<Engine::Text>();
    text->fontSize = fontSize;
    text->color = color;
    text->raycastTarget = false;
    return text;
}

void BuildSoundsScene(Engine::Scene&) {
    Engine::Node::Create("Main Camera")->AddComponent<Engine::Camera>()->backgroundColor = kPalette.belly;
    Engine::Node* root = Engine::Node::Create("Sounds");
    auto* scaler = root->AddComponent<Engine::CanvasScaler>();
    scaler->referenceResolution = Content::Layout::kReferenceScreen;
    scaler->screenMatchMode = Engine::ScreenMatchMode::Expand;
    root->AddComponent<Engine::Canvas>();
    auto* demo = root->AddComponent<SoundsDemo>();
    demo->label = AddLabel(root, "Name", {0, 40}, 200, kPalette.ink);
    demo->kind = AddLabel(root, "Kind", {0, -200}, 80, kPalette.tobbin);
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
