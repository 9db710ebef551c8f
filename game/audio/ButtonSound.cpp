#include "game/audio/ButtonSound.h"

#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"

void ButtonSound::PlayClickSound() const {
    if (Veko::Audio::AudioPlayer* player = Veko::Audio::AudioPlayer::Instance()) {
        player->PlaySound(SoundManager::GetSound(soundName));
    }
}
