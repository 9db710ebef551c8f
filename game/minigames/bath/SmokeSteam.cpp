/*
 * Plays the steam as one tween sequence and then waits for wiping. Call fades the picture in, sets
 * up the shared scratch surface and runs the hand's demonstration; the surface reports progress to
 * OnProgress, which clears the picture once and schedules the finish. cleared_ separates one run
 * from the next, and Call resets it.
 */
#include "game/minigames/bath/SmokeSteam.h"

#include "engine/core/Node.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/toolkit/ScratchManager.h"
#include "game/toolkit/TweenPresets.h"

using Engine::Ref;
using Veko::Audio::AudioPlayer;
using Veko::Common::TweenPresets;

void SmokeSteam::Call(Engine::Action<> onFinish) {
    Engine::Image* image = steamImg.Get();
    if (image == nullptr) return;
    // Stops an earlier run's sequence and fade before the handle is overwritten below.
    OnRemoved();
    cleared_ = false;
    image->GetNode()->SetActive(true);
    Ref<SmokeSteam> self(this);
    Ref<Engine::Image> img(image);
    sequence = Engine::Tweens::NewSequence();
    sequence.SetTarget(this);
    sequence.AppendCallback([img] {
        if (img) img->color.a = 0;
    });
    sequence.AppendInterval(1);
    sequence.Append(TweenPresets::Instance()->TweenChangeAlphaImage(image, 1, 1));
    sequence.AppendCallback([self, img, onFinish] {
        if (!self || !img) return;
        ScratchManager* scratch = ScratchManager::Instance();
        Engine::Node* hand = self->handMove ? self->handMove->GetNode() : nullptr;
        scratch->InitScratchErase(img->GetNode(), hand, kMaskPixels);
        scratch->ChangeBrushSize(kBrush, kBrush);
        scratch->OnProgressTrigger1 = [self, onFinish](float p) {
            if (self) self->OnProgress(p, onFinish);
        };
    });
    sequence.AppendInterval(0.3f);
    sequence.AppendCallback([self] {
        if (!self) return;
        ScratchManager::Instance()->SetAutoScratch(true);
        if (self->handMove) {
            self->handMove->GetNode()->SetActive(true);
            self->handMove->Play("SteamMove");
        }
    });
    sequence.AppendInterval(0.3f);
    sequence.AppendCallback([self] {
        ScratchManager* scratch = ScratchManager::Instance();
        // The surface is shared, so automatic wiping and the follow target are released even if
        // this component has gone by now.
        scratch->SetAutoScratch(false);
        scratch->ChangeFollowTrans(nullptr);
        if (self && self->handMove) self->handMove->GetNode()->SetActive(false);
    });
}

void SmokeSteam::OnProgress(float fraction, const Engine::Action<>& onFinish) {
    if (AudioPlayer* player = AudioPlayer::Instance())
        player->PlaySound(SoundManager::GetSound(SoundName::LauKinh), false, false, nullptr, true);
    // At 0.49 wiping goes on; at 0.5 the steam clears. Setting cleared_ before FillScratch makes
    // later reports, including one caused by the fill, stop here after the sound.
    if (cleared_ || fraction < kClearedAt) return;
    cleared_ = true;
    ScratchManager* scratch = ScratchManager::Instance();
    scratch->ChangeBrushSize(kBrush, kBrush);
    scratch->FillScratch();
    if (Engine::Image* image = steamImg.Get()) {
        image->material = nullptr;
        image->GetNode()->SetActive(false);
    }
    Ref<SmokeSteam> self(this);
    finish_ = Engine::Tweens::DelayedCall(
        0.3f,
        [self, onFinish] {
            // The caller is told before the self check and before the node is hidden, so the
            // report does not depend on this component still existing.
            if (onFinish) onFinish();
            if (!self) return;
            self->OnRemoved();
            self->GetNode()->SetActive(false);
        },
        Engine::UpdateType::Scaled, this);
}

// Ends the sequence and the tweens on the picture. finish_ is separate, so a finish already
// scheduled is not cancelled through its handle here.
void SmokeSteam::OnRemoved() {
    sequence.Kill();
    if (steamImg) Engine::Tweens::Kill(steamImg.Get());
}

void SmokeSteam::OnDestroy() {
    OnRemoved();
}
