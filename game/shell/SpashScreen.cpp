#include "game/shell/SpashScreen.h"

#include "engine/core/Node.h"
#include "game/framework/CoroutineManager.h"
#include "game/framework/RandomMaster.h"
#include "game/shell/Motion.h"

void SpashDefaultTheme::SetAlpha(float alpha) {
    if (image) image->color.a = alpha;
}

void SpashDefaultTheme::Fade(float to, Engine::Action<> onDone) {
    StopRoutine(fade_);
    const float from = image ? image->color.a : to;
    Engine::Ref<SpashDefaultTheme> self = this;
    auto apply = [self, from, to](float k) {
        if (self) self->SetAlpha(from + (to - from) * k);
    };
    fade_ = StartRoutine(Motion::Over(FadeSeconds, apply, std::move(onDone)));
}

void SpashDefaultTheme::OnInit(Engine::Action<> triggerAction) {
    StopRoutine(fade_);
    SetAlpha(0);
    Engine::Ref<SpashDefaultTheme> self = this;
    CoroutineManager::StartNewDelayEndFrame(this, [self, triggerAction] {
        if (self) self->Fade(1, triggerAction);
    });
}

void SpashDefaultTheme::OnFinish(Engine::Action<> triggerAction) {
    if (triggerAction) triggerAction();
    Engine::Ref<SpashDefaultTheme> self = this;
    // Deactivating the node also stops the fade, which counts as the fade ending.
    Fade(0, [self] {
        if (self) self->GetNode()->SetActive(false);
    });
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
        if (trigger) trigger();
        return nullptr;
    }
    chosen->GetNode()->SetActive(true);
    chosen->OnInit(std::move(trigger));
    return chosen.Get();
}

void SpashScreen::Open(Engine::Ref<SpashScreenTheme> chosen, Engine::Action<> OnFinish, int delaytime) {
    OnDelayCall(delaytime, [chosen, OnFinish] {
        if (chosen) chosen->OnFinish(nullptr);
        if (OnFinish) OnFinish();
    });
}

void SpashScreen::OnDelayCall(int delayCall, Engine::Action<> onComplete) {
    CoroutineManager::StartNewDelayTime(static_cast<float>(delayCall), this, std::move(onComplete));
}

void SpashScreen::CallSpash(Engine::Action<> OnFinish, Engine::Action<> onInit, int delaytime,
                            SpashTheme theme) {
    auto chosen = std::make_shared<Engine::Ref<SpashScreenTheme>>();
    Engine::Ref<SpashScreen> self = this;
    auto trigger = [self, chosen, OnFinish, onInit, delaytime] {
        if (onInit) onInit();
        if (self) self->Open(*chosen, OnFinish, delaytime);
    };
    *chosen = Begin(theme, trigger);
}

Engine::Routine SpashScreen::WaitForTask(Engine::Task task, Engine::Action<> then) {
    co_await task;
    if (then) then();
}

void SpashScreen::CallSpash(Engine::Action<> OnFinish, Engine::Task taskFinish, int delaytime,
                            SpashTheme theme) {
    auto chosen = std::make_shared<Engine::Ref<SpashScreenTheme>>();
    Engine::Ref<SpashScreen> self = this;
    auto trigger = [self, chosen, OnFinish, taskFinish, delaytime] {
        if (!self) return;
        Engine::Ref<SpashScreen> host = self;
        auto open = [host, chosen, OnFinish, delaytime] {
            if (host) host->Open(*chosen, OnFinish, delaytime);
        };
        if (taskFinish.IsDone()) {
            open();
        } else {
            self->StartRoutine(WaitForTask(taskFinish, open));
        }
    };
    *chosen = Begin(theme, trigger);
}
