/*
 * Covers the screen with a theme, runs the caller's callbacks behind it and uncovers it again
 * after a delay. CallSpash takes a new serial and builds a trigger; Begin activates a theme and
 * hands it that trigger, which leads to Open at once or after a task. Two counters, lastCall_ on
 * the screen and closings_ on the default theme, let a delayed callback see that a later call has
 * replaced it.
 */
#include "game/shell/SpashScreen.h"

#include "engine/core/Node.h"
#include "engine/tween/ComponentTweens.h"
#include "game/framework/Callback.h"
#include "game/framework/CoroutineManager.h"
#include "game/framework/RandomMaster.h"

void SpashDefaultTheme::SetAlpha(float alpha) {
    if (image) image->color.a = alpha;
}

Engine::Tween SpashDefaultTheme::Fade(float to) {
    KillFades();
    return image ? Engine::ComponentTweens::Alpha(image.Get(), to, FadeSeconds) : Engine::Tween();
}

void SpashDefaultTheme::KillFades() {
    if (image) Engine::Tweens::Kill(image.Get());
}

void SpashDefaultTheme::OnInit(Engine::Action<> triggerAction) {
    // The serial must rise before KillFades: killing a fade-out runs its OnKill close, which would
    // still match the old serial and switch off the node now being closed over the screen.
    const uint64_t closing = ++closings_;
    KillFades();
    SetAlpha(0);
    Engine::Ref<SpashDefaultTheme> self = this;
    Engine::Action<> covered = Veko::Once(std::move(triggerAction));
    CoroutineManager::StartNewDelayEndFrame(nullptr, [self, closing, covered] {
        // The fade's own end comes first; the timer answers for a fade that was cut short or never ran.
        CoroutineManager::StartNewDelayTime(FadeSeconds, nullptr, covered);
        // By the end of the frame the theme may be gone, closed again or inactive. The fade is
        // then skipped, and the timer already started above still delivers covered.
        if (!self || self->closings_ != closing || !self->GetNode()->ActiveInHierarchy()) return;
        Engine::Tween fade = self->Fade(1);
        if (fade.IsValid()) fade.OnComplete(covered);
    });
}

void SpashDefaultTheme::OnFinish(Engine::Action<> triggerAction) {
    if (triggerAction) triggerAction();
    Engine::Ref<SpashDefaultTheme> self = this;
    const uint64_t closing = closings_;
    auto close = [self, closing] {
        if (self && self->closings_ == closing) self->GetNode()->SetActive(false);
    };
    Engine::Tween fade = Fade(0);
    // No picture means no tween whose end could hide the node, so it is hidden at once.
    if (!fade.IsValid()) {
        close();
        return;
    }
    // OnKill also runs after completion, so the node goes in either case.
    fade.OnKill(close);
}

void SpashDefaultTheme::OnDisable() {
    KillFades();
}

void SpashScreen::HideAllTheme() {
    for (const auto& theme : listTheme) {
        if (theme) theme->GetNode()->SetActive(false);
    }
}

SpashScreenTheme* SpashScreen::Begin(SpashTheme theme, Engine::Action<> trigger) {
    HideAllTheme();
    Engine::Ref<SpashScreenTheme> chosen;
    if (theme == SpashTheme::Random) {
        chosen = Veko::Common::RandomMaster::RandomInList(listTheme);
    } else if (static_cast<size_t>(theme) < listTheme.size()) {
        chosen = listTheme[static_cast<size_t>(theme)];
    }
    if (!chosen) {
        Engine::Log::Error("SpashScreen: no curtain theme to show");
        // With no theme the trigger still runs, so the caller's set-up and OnFinish go ahead
        // without a curtain.
        if (trigger) trigger();
        return nullptr;
    }
    chosen->GetNode()->SetActive(true);
    chosen->OnInit(std::move(trigger));
    return chosen.Get();
}

void SpashScreen::Open(Engine::Ref<SpashScreenTheme> chosen, Engine::Action<> OnFinish, int delaytime,
                       uint64_t call) {
    Engine::Ref<SpashScreen> self = this;
    OnDelayCall(delaytime, [self, chosen, OnFinish, call] {
        // If call 2 starts during call 1's hold, lastCall_ is 2 and call 1 leaves the curtain
        // closed, yet its OnFinish still runs.
        if (self && chosen && self->lastCall_ == call) chosen->OnFinish(nullptr);
        if (OnFinish) OnFinish();
    });
}

void SpashScreen::OnDelayCall(int delayCall, Engine::Action<> onComplete) {
    CoroutineManager::StartNewDelayTime(static_cast<float>(delayCall), this, std::move(onComplete));
}

void SpashScreen::CallSpash(Engine::Action<> OnFinish, Engine::Action<> onInit, int delaytime,
                            SpashTheme theme) {
    // The trigger is built before Begin has picked a theme, so both share this holder, filled once
    // Begin returns. When Begin runs the trigger itself, the holder is still empty, which Open
    // checks for.
    auto chosen = std::make_shared<Engine::Ref<SpashScreenTheme>>();
    Engine::Ref<SpashScreen> self = this;
    const uint64_t call = ++lastCall_;
    auto trigger = [self, chosen, OnFinish, onInit, delaytime, call] {
        if (onInit) onInit();
        if (self) self->Open(*chosen, OnFinish, delaytime, call);
    };
    *chosen = Begin(theme, trigger);
}

Engine::Routine SpashScreen::WaitForTask(Engine::Task task, Engine::Action<> then) {
    // Both parameters are taken by value, so the coroutine keeps its own copies while it is
    // suspended.
    co_await task;
    if (then) then();
}

void SpashScreen::CallSpash(Engine::Action<> OnFinish, Engine::Task taskFinish, int delaytime,
                            SpashTheme theme) {
    auto chosen = std::make_shared<Engine::Ref<SpashScreenTheme>>();
    Engine::Ref<SpashScreen> self = this;
    const uint64_t call = ++lastCall_;
    auto trigger = [self, chosen, OnFinish, taskFinish, delaytime, call] {
        if (!self) return;
        Engine::Ref<SpashScreen> host = self;
        auto open = [host, chosen, OnFinish, delaytime, call] {
            if (host) host->Open(*chosen, OnFinish, delaytime, call);
        };
        if (taskFinish.IsDone()) {
            open();
        } else {
            self->StartRoutine(WaitForTask(taskFinish, open));
        }
    };
    *chosen = Begin(theme, trigger);
}
