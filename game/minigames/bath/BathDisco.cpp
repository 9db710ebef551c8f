/*
 * Runs the party in two stages. InitParty puts the ball at rest at its remembered start position
 * and begins the skin changes and the music; CallDisoDance later tweens it down and, on landing,
 * starts the lights and the spin. The skin loop is registered to this component, which stops it
 * when disabled.
 */
#include "game/minigames/bath/BathDisco.h"

#include "engine/tween/ComponentTweens.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/framework/CoroutineManager.h"
#include "game/framework/RandomMaster.h"

void BathDisco::Awake() {
    if (ball) ball->InitValue();
}

void BathDisco::RememberStart() {
    // Recorded once only: a later party would otherwise take the lowered position as its start.
    if (started_ || !transMove) return;
    startPos = transMove->GetNode()->Position();
    started_ = true;
}

void BathDisco::OnDisable() {
    CoroutineManager::Stop_All_Cur_Coroutines(this);
}

void BathDisco::InitParty() {
    // The phase may show the node and start the party in one frame, before the first activation step.
    RememberStart();
    if (ball) ball->PlayAnimation(idleAnim, true);
    // An unfinished drop would go on moving transMove after the reset below.
    drop_.Kill();
    if (transMove) transMove->GetNode()->SetPosition(startPos);
    CoroutineManager::Start_New_Coroutine(ChangeSkins(this), this);
    if (auto* player = Veko::Audio::AudioPlayer::Instance())
        player->PlayMusic(SoundManager::GetMusic(MusicName::NhacNhay), true, true);
}

Engine::Routine BathDisco::ChangeSkins(Engine::Ref<BathDisco> self) {
    // Tested again after each wait, because the component may have been destroyed meanwhile.
    while (self) {
        if (self->ball && !self->skinAnims.empty())
            self->ball->SetSkin(Veko::Common::RandomMaster::RandomInList(self->skinAnims).skinName);
        co_await Engine::Seconds(SkinSeconds);
    }
}

void BathDisco::CallDisoDance(Engine::Action<> onComplete) {
    if (!transMove) return;
    Engine::Ref<BathDisco> self = this;
    drop_.Kill();
    drop_ = Engine::ComponentTweens::AnchorPosAxis(transMove.Get(), 1, DropY, DropSeconds)
                .OnComplete([self, onComplete] {
                    // The caller's callback may destroy this component, so self is tested after
                    // it, not before.
                    if (onComplete) onComplete();
                    if (!self) return;
                    if (self->lightPar) self->lightPar->Play();
                    if (self->ball) self->ball->PlayAnimation(self->playAnim, true);
                });
}
