// Small helpers the meal's pieces share: a sound or a voice line played once, and the hit area of a node
// taken where it is now, in world units (its hierarchy root's scale turns canvas units into world units).
// Header only.
#pragma once

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/audio/SoundName.h"
#include "game/toolkit/RectDetection.h"

namespace DiningMeal {

inline void Play(SoundName name) {
    if (auto* player = Veko::Audio::AudioPlayer::Instance()) player->PlaySound(SoundManager::GetSound(name));
}
inline void Play(VoiceName name) {
    if (auto* player = Veko::Audio::AudioPlayer::Instance()) player->PlaySound(SoundManager::GetVoice(name));
}
// A snapshot of `node`'s rectangle with the root's x scale as canvasScaler.
inline Veko::ActionLib::RectDetection AreaOf(Engine::Node* node) {
    const float scale = node != nullptr ? node->Root()->LocalScale().x : 1.0f;
    return Veko::ActionLib::RectDetection(Engine::RectTransform::Of(node), scale);
}

}  // namespace DiningMeal
