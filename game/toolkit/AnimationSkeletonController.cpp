/*
 * Plays one named animation at a time on track 0 and turns frame time into start, event and end
 * notices. InitValue has to run first, as playing and stopping return at once without it.
 * PlayAnimation stops what is running, sets the track and starts up to two routines on the host:
 * one walks the event times, the other waits out a one-shot's duration. The routine handles and
 * currentAnim are the shared state, and they are what StopCurrentAnimation reads to decide what to
 * cancel and whether to report an interruption.
 */
#include "game/toolkit/AnimationSkeletonController.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace Veko::Animation {

using Engine::Ref;
using Engine::Routine;

Engine::SkeletonComponent* AnimationSkeletonController::SkeletonSource() const {
    if (skeletonAnimation) return skeletonAnimation.Get();
    return skeletonGraphic.Get();
}

Engine::AnimationState* AnimationSkeletonController::AnimationState() const {
    Engine::SkeletonComponent* source = SkeletonSource();
    return source ? source->GetAnimationState() : nullptr;
}

Engine::Skeleton* AnimationSkeletonController::Skeleton() const {
    Engine::SkeletonComponent* source = SkeletonSource();
    return source ? source->GetSkeleton() : nullptr;
}

// Only the first call counts: a different host passed later is ignored, and the Start listener is
// added once.
void AnimationSkeletonController::InitValue(Engine::Component* host) {
    if (isInit) return;
    isInit = true;
    skeletonAnimation = GetComponent<Engine::WorldSkeleton>();
    if (!skeletonAnimation) skeletonGraphic = GetComponent<Engine::UISkeleton>();
    isPause = false;
    if (Engine::AnimationState* state = AnimationState()) {
        // A new animation starts from the setup pose, so nothing of the previous one shows in it.
        state->Start.Add(this, [this](Engine::TrackEntry&) {
            // The skeleton is looked up at each start rather than captured, so one that has gone
            // is skipped.
            if (Engine::Skeleton* s = Skeleton()) s->SetToSetupPose();
        });
    }
    currentAnim = "";
    mono = host != nullptr ? host : this;
}

// A loop has no end to wait for, so onComplete is not called for it.
void AnimationSkeletonController::PlayAnimation(const SkeletonAnim& skeletonAnim, bool isLoop, bool hasEvent,
                                                Engine::Action<> onComplete) {
    if (!isInit) return;
    // Stopping comes first, while currentAnim and the handles still describe the previous
    // animation, so its OnEndAnim is heard before the new OnStartAnim.
    StopCurrentAnimation();
    Engine::AnimationState* state = AnimationState();
    std::shared_ptr<Engine::TrackEntry> entry =
        state ? state->SetAnimation(0, skeletonAnim.animName, isLoop) : nullptr;
    // An animation the data does not hold has no duration to wait for: the runtime has logged it. The
    // controller stays idle (no start, no events) but a one-shot still completes, on the next frame, so
    // what waits on it goes on and a completion that asks again goes round once a frame.
    if (!entry) {
        Engine::Component* host = mono.Get();
        if (!isLoop && onComplete && host != nullptr)
            endAnimCorou = host->StartRoutine(CompleteNextFrame(this, std::move(onComplete)));
        return;
    }
    currentAnim = skeletonAnim.animName;
    loop = isLoop;
    OnStartAnim.Invoke(skeletonAnim.animName);
    Engine::Component* host = mono.Get();
    // Without a host the track still plays, but nothing times it: no events, no end notice, no
    // completion.
    if (host == nullptr) return;
    if (hasEvent)
        eventAnimCorou =
            host->StartRoutine(WaitEventAnim(this, skeletonAnim.eventTime, skeletonAnim.animName));
    if (!loop) {
        endAnimCorou = host->StartRoutine(
            WaitEventEnd(this, entry->Duration(), skeletonAnim.animName, std::move(onComplete)));
    }
}

// The handle is cleared before onComplete, since a completion that plays again passes through
// StopCurrentAnimation, which would otherwise try to stop the very routine it is called from.
Routine AnimationSkeletonController::CompleteNextFrame(Ref<AnimationSkeletonController> self,
                                                       Engine::Action<> onComplete) {
    co_await Engine::NextFrame();
    if (!self) co_return;
    self->endAnimCorou = {};
    onComplete();
}

// Times and name are taken by value because the routine outlives the call that started it. Times
// of 0.5 and 1.2 give waits of 0.5 and 0.7; two equal times give a wait of 0, so both events are
// raised in the same frame.
Routine AnimationSkeletonController::WaitEventAnim(Ref<AnimationSkeletonController> self,
                                                   std::vector<float> animTime, std::string animName) {
    for (size_t i = 0; i < animTime.size(); ++i) {
        // The times are absolute; the waits are the gaps between them.
        const float wait = i == 0 ? animTime[0] : animTime[i] - animTime[i - 1];
        float timer = 0;
        for (;;) {
            // Checked on each pass, also straight after an event, because a listener may have
            // destroyed the component.
            if (!self) co_return;
            if (!self->isPause) timer += Engine::Time::DeltaTime();
            if (timer >= wait) break;
            co_await Engine::NextFrame();
        }
        self->OnEvent.Invoke(animName, static_cast<int>(i));
    }
}

Routine AnimationSkeletonController::WaitEventEnd(Ref<AnimationSkeletonController> self, float animTime,
                                                  std::string animName, Engine::Action<> onComplete) {
    float timer = 0;
    for (;;) {
        if (!self) co_return;
        if (!self->isPause) timer += Engine::Time::DeltaTime();
        if (timer >= animTime) break;
        co_await Engine::NextFrame();
    }
    // The controller is made idle before anyone is told. A listener that plays the next animation
    // then causes no false interruption notice, and ClearTracks, also run first, cannot wipe what
    // that listener has just started.
    self->currentAnim = "";
    self->endAnimCorou = {};
    if (Engine::AnimationState* state = self->AnimationState()) state->ClearTracks();
    self->OnEndAnim.Invoke(animName, false);
    if (onComplete) onComplete();
}

// Only an animation that had started raises OnEndAnim, with the interrupted flag true. The track
// itself is not cleared here.
void AnimationSkeletonController::StopCurrentAnimation() {
    if (!isInit) return;
    if (currentAnim.empty() && endAnimCorou) {
        // A missing one-shot's completion, still to come: stopping cancels it as it cancels a real one.
        if (Engine::Component* host = mono.Get()) host->StopRoutine(endAnimCorou);
        endAnimCorou = {};
    }
    if (!currentAnim.empty()) {
        if (Engine::Component* host = mono.Get()) {
            if (eventAnimCorou) host->StopRoutine(eventAnimCorou);
            if (endAnimCorou) host->StopRoutine(endAnimCorou);
        }
        // The handles are dropped even when the host has gone and nothing could be stopped through
        // it.
        eventAnimCorou = {};
        endAnimCorou = {};
        OnEndAnim.Invoke(currentAnim, true);
    }
    currentAnim = "";
}

void AnimationSkeletonController::SetSkin(const std::string& skin) {
    Engine::Skeleton* s = Skeleton();
    // When the skin is not accepted, the slots keep their present state.
    if (s == nullptr || !s->SetSkin(skin)) return;
    s->SetSlotsToSetupPose();
    if (skeletonGraphic && !skeletonAnimation) skeletonGraphic->Redraw();
}

// The flag holds the routines' timers while the time scale holds the skeleton, so events and end
// stay in step with the picture. PlayAnimation does not reset it: a pause carries over to the next
// animation.
void AnimationSkeletonController::PauseAnim(bool _isPause) {
    isPause = _isPause;
    if (Engine::AnimationState* state = AnimationState()) state->timeScale = isPause ? 0 : timeScaleDefault;
}

// Applies to a world skeleton only; with a UI skeleton the call does nothing.
void AnimationSkeletonController::SetAnimOrder(const std::string& layerName, int sortingOrder) {
    if (!skeletonAnimation) return;
    skeletonAnimation->sorting.layer = layerName;
    skeletonAnimation->sorting.order = sortingOrder;
}

void AnimationSkeletonController::SetAnimOrder(const std::string& layerName) {
    if (skeletonAnimation) skeletonAnimation->sorting.layer = layerName;
}

}  // namespace Veko::Animation
