/*
 * Turns a sound or voice name into its clip through SoundManager and hands it to the shared
 * AudioPlayer, which is looked up anew at each call, so no pointer is kept.
 */
#include "game/minigames/laundry/LaundryAudio.h"

#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"

namespace Laundry {

void Play(SoundName name, bool loop) {
    if (auto* player = Veko::Audio::AudioPlayer::Instance())
        player->PlaySound(SoundManager::GetSound(name), loop);
}

void Play(VoiceName name) {
    if (auto* player = Veko::Audio::AudioPlayer::Instance()) player->PlaySound(SoundManager::GetVoice(name));
}

void Stop(SoundName name) {
    if (auto* player = Veko::Audio::AudioPlayer::Instance()) player->StopSound(SoundManager::GetSound(name));
}

}  // namespace Laundry
