/*
 * Keeps two temperature flags, the button rotations and the spray in step. Both click handlers end
 * in OnTempButton, which lets ReturnBtn clear whatever was on and say whether that was the tapped
 * button. A yes stops the water; a no flags the tapped button, turns it and calls the water.
 * isBlockClick is taken on entry and released at once on the off path, or by the end of the turn
 * on the other.
 */
#include "game/minigames/bath/RudeShowerAction.h"

#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"

using Engine::Ref;
using Veko::Audio::AudioPlayer;

void RudeShowerAction::Start() {
    Ref<RudeShowerAction> self(this);
    if (hotBtn)
        hotBtn->onClick.AddListener(this, [self] {
            if (self) self->OnHotClick();
        });
    if (coldBtn)
        coldBtn->onClick.AddListener(this, [self] {
            if (self) self->OnColdClick();
        });
}

void RudeShowerAction::CallWater() {
    if (AudioPlayer* player = AudioPlayer::Instance())
        player->PlaySound(SoundManager::GetSound(SoundName::XaNuocVoi), true, false, nullptr, true);
    if (water) water->Play();
    // The flag records the request: it is set even when there is no particle system or audio
    // player.
    isWater = true;
}

void RudeShowerAction::StopWater() {
    if (AudioPlayer* player = AudioPlayer::Instance())
        player->StopSound(SoundManager::GetSound(SoundName::XaNuocVoi));
    if (water) water->Stop();
    isWater = false;
}

void RudeShowerAction::Turn(Engine::Button* button, float angle, float seconds, bool unblock) {
    if (button == nullptr) return;
    Engine::Node* node = button->GetNode();
    Engine::Tweens::Kill(node);
    button->interactable = false;
    Ref<Engine::Button> ref(button);
    Ref<RudeShowerAction> self(this);
    Engine::NodeTweens::Rotate(node, {0, 0, angle}, seconds)
        .SetEase(Engine::Ease::InOutBack)
        .OnComplete([ref, self, unblock] {
            if (ref) ref->interactable = true;
            if (unblock && self) self->isBlockClick = false;
        });
}

bool RudeShowerAction::ReturnBtn(ShowerTempEnum temp) {
    // With cold on and hot tapped, cold is cleared and turned back, the hot test finds nothing,
    // and false tells OnTempButton to turn hot on.
    if (coldOn_) {
        coldOn_ = false;
        Turn(coldBtn.Get(), 0, kColdBackSeconds, false);
        if (temp == ShowerTempEnum::Cold) return true;
    }
    if (!hotOn_) return false;
    hotOn_ = false;
    Turn(hotBtn.Get(), 0, kHotBackSeconds, false);
    return temp == ShowerTempEnum::Hot;
}

void RudeShowerAction::ReturnBtn() {
    // A cold match returns before hot is looked at, so the second call covers hot.
    ReturnBtn(ShowerTempEnum::Cold);
    ReturnBtn(ShowerTempEnum::Hot);
}

void RudeShowerAction::ForceStop() {
    if (!isWater) return;
    ReturnBtn(ShowerTempEnum::Cold);
    ReturnBtn(ShowerTempEnum::Hot);
    StopWater();
}

void RudeShowerAction::OnwaterClick() {
    if (isWater)
        StopWater();
    else
        CallWater();
}

void RudeShowerAction::OnTempButton(ShowerTempEnum temp) {
    if (isBlockClick) return;
    isBlockClick = true;
    if (ReturnBtn(temp)) {
        StopWater();
        isBlockClick = false;
    } else {
        const bool hot = temp == ShowerTempEnum::Hot;
        (hot ? hotOn_ : coldOn_) = true;
        Turn(hot ? hotBtn.Get() : coldBtn.Get(), kOnAngle, kTurnOnSeconds, true);
        CallWater();
    }
    // Raised for taps that turn off as well as on, after the flags have changed, so a listener can
    // read IsHotOn and IsColdOn.
    if (OnTempClick) OnTempClick(temp);
}

void RudeShowerAction::OnHotClick() {
    OnTempButton(ShowerTempEnum::Hot);
}

void RudeShowerAction::OnColdClick() {
    OnTempButton(ShowerTempEnum::Cold);
}
