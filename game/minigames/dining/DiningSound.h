// Playing the dining's sounds and voice lines through the audio player, by name. Header only.
#pragma once

#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/audio/SoundName.h"

namespace Dining {

inline void Play(SoundName name, bool loop = false) {
    if (auto* player = Veko::Audio::AudioPlayer::Instance())
        player->PlaySound(SoundManager::GetSound(name), loop);
}
inline void Play(VoiceName name) {
    if (auto* player = Veko::Audio::AudioPlayer::Instance()) player->PlaySound(SoundManager::GetVoice(name));
}
inline void Stop(SoundName name) {
    if (auto* player = Veko::Audio::AudioPlayer::Instance()) player->StopSound(SoundManager::GetSound(name));
}

}  // namespace Dining
