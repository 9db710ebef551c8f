// SpashScreen: the transition curtain every change of screen passes behind. A theme closes over the screen,
// the caller's set-up runs while it is covered, the curtain holds (and may wait for a loading task), then
// opens as the new screen starts. Persistent; its themes are nodes above everything else.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/framework/Singleton.h"

// Selects a curtain theme by its position in SpashScreen::listTheme; Random picks any of them.
enum class SpashTheme : int { Default = 0, Theme1 = 1, Theme2 = 2, Theme3 = 3, Random = 4 };

class SpashScreenTheme : public Engine::Component {
public:
    // Closes the curtain, then calls triggerAction, once, even when another call cuts the closing short.
    virtual void OnInit(Engine::Action<> triggerAction = nullptr) = 0;
    // Opens the curtain and deactivates the theme's node.
    virtual void OnFinish(Engine::Action<> triggerAction = nullptr) = 0;
};

// A full-screen picture that fades in (0.2 s) and out (0.2 s). While its node is active the picture takes
// every touch, so nothing beneath can be pressed through the curtain. The caller's moment of being covered
// is kept on the persistent routine host: should the fade-in be cut short (the theme hidden or reopened by
// another call), triggerAction still comes when the fade would have ended, a frame late at most.
class SpashDefaultTheme : public SpashScreenTheme {
public:
    static constexpr float FadeSeconds = 0.2f;  // scaled
    Engine::Ref<Engine::Image> image;

    void OnInit(Engine::Action<> triggerAction = nullptr) override;
    void OnFinish(Engine::Action<> triggerAction = nullptr) override;

protected:
    // A theme switched off mid-fade ends its fades; a fade-out's end still hides the node.
    void OnDisable() override;

private:
    void SetAlpha(float alpha);
    // Fades the picture's alpha to `to` over FadeSeconds (default ease); an absent tween without a picture.
    Engine::Tween Fade(float to);
    void KillFades();

    // Counts the closings; a fade-out put away by a later closing no longer hides the node.
    uint64_t closings_ = 0;
};

class SpashScreen : public SingletonFreeAlive<SpashScreen> {
public:
    std::vector<Engine::Ref<SpashScreenTheme>> listTheme;  // in SpashTheme order; at least four

    // OnFinish runs as the curtain starts to open, `delaytime` seconds (plus a frame) after onInit ran on
    // the covered screen.
    void CallSpash(Engine::Action<> OnFinish, Engine::Action<> onInit = nullptr, int delaytime = 0,
                   SpashTheme theme = SpashTheme::Default);
    // As above, but the closed curtain waits for `taskFinish` before its hold; a task that never completes
    // leaves the curtain closed.
    void CallSpash(Engine::Action<> OnFinish, Engine::Task taskFinish, int delaytime = 0,
                   SpashTheme theme = SpashTheme::Default);

protected:
    void Start() override { HideAllTheme(); }

private:
    SpashScreenTheme* Begin(SpashTheme theme, Engine::Action<> trigger);
    // Opens after the hold: the curtain itself only if no later call has taken it over since `call`
    // began; the call's OnFinish in every case.
    void Open(Engine::Ref<SpashScreenTheme> chosen, Engine::Action<> OnFinish, int delaytime, uint64_t call);
    void OnDelayCall(int delayCall, Engine::Action<> onComplete);
    void HideAllTheme();
    static Engine::Routine WaitForTask(Engine::Task task, Engine::Action<> then);

    uint64_t lastCall_ = 0;  // the serial of the latest call, which owns what the curtain shows
};
