/*
 * Translates taps into button turns, needle turns and the spray. A temperature tap goes through
 * TurnOn when its button is off and undoes that state when it is on, while the water button
 * toggles the spray alone or stops everything. StopWater also resets the needle and both
 * temperature buttons, but CallWater touches only sound and spray, so water may run with neither
 * temperature chosen.
 */
#include "game/minigames/bath/ShowerAction.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"

using Engine::Ref;
using Veko::Audio::AudioPlayer;

namespace {

// Whether a node's local z angle stands at `degrees`, read modulo 360 (a tween may leave 290 for -70).
bool StandsAt(const Engine::Node* node, float degrees) {
    // A needle at 290 asked about -70 gives 360, which fmod makes 0. One at 289.8 gives 359.8,
    // which only the second test below accepts, being 0.2 from a full turn.
    const float d = std::fmod(node->LocalEulerAngles().z - degrees, 360.0f);
    return std::fabs(d) < 0.5f || std::fabs(std::fabs(d) - 360.0f) < 0.5f;
}

}  // namespace

void ShowerAction::Start() {
    if (hotBtn) hotBtn->onClick.AddListener(this, [this] { OnHotClick(); });
    if (coldBtn) coldBtn->onClick.AddListener(this, [this] { OnColdClick(); });
    if (showerBtn) showerBtn->onClick.AddListener(this, [this] { OnwaterClick(); });
}

void ShowerAction::CallWater() {
    if (AudioPlayer* player = AudioPlayer::Instance())
        player->PlaySound(SoundManager::GetSound(SoundName::VoiSen), true);
    if (water) water->Play();
    isWater = true;
}

void ShowerAction::StopWater() {
    if (AudioPlayer* player = AudioPlayer::Instance())
        player->StopSound(SoundManager::GetSound(SoundName::VoiSen));
    if (water) water->Stop();
    isWater = false;
    RoateKim(ShowerTempEnum::Normal);
    // A button whose flag the caller has already cleared is skipped here and keeps the turn it was
    // given.
    ReturnBtn(ShowerTempEnum::Normal);
}

void ShowerAction::RoateKim(ShowerTempEnum temp) {
    Engine::Node* needle = kim.Get();
    if (needle == nullptr) return;
    const float angle = ShowerDialAngle(temp);
    // The angle alone is not enough: a needle on its way elsewhere may be passing this angle, and
    // its turn must still be replaced.
    if (StandsAt(needle, angle) && !kimTurn_.IsActive()) return;
    kimTurn_.Kill();
    kimTurn_ = Engine::NodeTweens::Rotate(needle, {0, 0, angle}, kDialTime).SetEase(Engine::Ease::InOutBack);
}

void ShowerAction::TurnButton(Engine::Button* button, float angle, float seconds) {
    if (button == nullptr) return;
    Engine::Node* node = button->GetNode();
    Engine::Tweens::Kill(node);
    button->interactable = false;
    Ref<Engine::Button> ref(button);
    Engine::NodeTweens::Rotate(node, {0, 0, angle}, seconds)
        .SetEase(Engine::Ease::InOutBack)
        .OnComplete([ref] {
            if (ref) ref->interactable = true;
        });
}

void ShowerAction::ReturnBtn(ShowerTempEnum temp) {
    // The named temperature is the one left alone, so Normal turns back both.
    if (temp != ShowerTempEnum::Cold && coldOn_) {
        coldOn_ = false;
        TurnButton(coldBtn.Get(), 0, kColdBackTime);
    }
    if (temp != ShowerTempEnum::Hot && hotOn_) {
        hotOn_ = false;
        TurnButton(hotBtn.Get(), 0, kHotBackTime);
    }
}

void ShowerAction::RotateBtnToNormal() {
    RoateKim(ShowerTempEnum::Normal);
    ReturnBtn(ShowerTempEnum::Normal);
}

void ShowerAction::TurnOn(ShowerTempEnum temp) {
    const bool hot = temp == ShowerTempEnum::Hot;
    RoateKim(temp);
    ReturnBtn(temp);
    (hot ? hotOn_ : coldOn_) = true;
    TurnButton(hot ? hotBtn.Get() : coldBtn.Get(), kOnAngle, kTurnOnTime);
    // Listeners run before the water starts, so isWater still shows its state before the tap.
    if (OnTempClick) OnTempClick(temp);
    if (!isWater) CallWater();
}

void ShowerAction::OnHotClick() {
    if (hotBtn) hotBtn->interactable = false;
    if (!hotOn_) {
        TurnOn(ShowerTempEnum::Hot);
        return;
    }
    // Off again: the phase is not told.
    hotOn_ = false;
    // Tapped off, hot returns in 0.2 s rather than the 1 s used in ReturnBtn. Its flag is cleared
    // first so that StopWater does not start the slower turn over this one.
    TurnButton(hotBtn.Get(), 0, kColdBackTime);
    if (isWater) StopWater();
}

void ShowerAction::OnColdClick() {
    if (!coldOn_) {
        TurnOn(ShowerTempEnum::Cold);
        return;
    }
    RoateKim(ShowerTempEnum::Normal);
    ReturnBtn(ShowerTempEnum::Normal);  // cold goes back over 0.2 s
    if (isWater) {
        StopWater();
        if (OnWaterClick) OnWaterClick(false);
    }
}

void ShowerAction::OnwaterClick() {
    const bool wasOn = isWater;
    // The listener hears the old state before anything changes: true means the water was running
    // when tapped. isWater is read again afterwards, so a listener that changes the water also
    // changes the branch taken.
    if (OnWaterClick) OnWaterClick(wasOn);
    if (isWater)
        StopWater();
    else
        CallWater();
}
