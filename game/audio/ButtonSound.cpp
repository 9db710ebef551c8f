/*
 * Looks up the clip for soundName at each click and plays it through the shared AudioPlayer.
 * Without a button on the node, Awake adds no listener and SetAble does nothing.
 */
#include "game/audio/ButtonSound.h"

#include "engine/core/Node.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"

void ButtonSound::PlayClickSound() const {
    if (Veko::Audio::AudioPlayer* player = Veko::Audio::AudioPlayer::Instance()) {
        player->PlaySound(SoundManager::GetSound(soundName));
    }
}

void ButtonSound::Awake() {
    soundButton = GetNode()->GetComponent<Engine::Button>();
    if (Engine::Button* button = soundButton.Get())
        button->onClick.AddListener(this, [this] { PlayClickSound(); });
}

void ButtonSound::SetAble(bool value) {
    if (Engine::Button* button = soundButton.Get()) button->interactable = value;
}
