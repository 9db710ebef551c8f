// Small helpers the bedtime's pieces share: playing a sound or voice line once, and the hit area of a
// node in the canvas units of its hierarchy's root. Header only.
#pragma once

#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/audio/SoundName.h"
#include "game/toolkit/RectDetection.h"

namespace Bedtime {

inline void Play(SoundName name, bool ignoreIfPlaying = false) {
    if (auto* player = Veko::Audio::AudioPlayer::Instance())
        player->PlaySound(SoundManager::GetSound(name), false, false, nullptr, ignoreIfPlaying);
}
inline void Play(VoiceName name) {
    if (auto* player = Veko::Audio::AudioPlayer::Instance()) player->PlaySound(SoundManager::GetVoice(name));
}
// The x of the local scale of the node's root: world units per canvas unit.
inline float RootScale(Engine::Node* node) {
    return node != nullptr ? node->Root()->LocalScale().x : 1.0f;
}
// The area of `node`'s rectangle where it is now.
inline Veko::ActionLib::RectDetection AreaOf(Engine::Node* node) {
    return Veko::ActionLib::RectDetection(Engine::RectTransform::Of(node), RootScale(node));
}

// The hand goes back to `firstPos`'s x over 0.5 s, unless it is moving and already there.
inline void ReturnHand(Engine::Node* hand, Engine::Vec3 firstPos) {
    if (hand == nullptr) return;
    const bool tweening =
        Engine::Tweens::IsTweening(hand) || Engine::Tweens::IsTweening(Engine::RectTransform::Of(hand));
    if (tweening && hand->Position().x == firstPos.x) return;
    Engine::NodeTweens::MoveX(hand, firstPos.x, 0.5f, Engine::Space::World);
}

}  // namespace Bedtime
