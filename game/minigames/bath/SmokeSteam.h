// SmokeSteam: the steam that fogs the whole screen after a hot shower. It fades in, a hand shows the
// wipe for a moment, then the child wipes it away through the shared scratch surface; at half wiped it
// clears at once and, 0.3 s later, reports done and hides. The 2.5 brush stays set afterwards.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/effects/Animators.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"

class SmokeSteam : public Engine::Component {
public:
    static constexpr float kBrush = 2.5f;
    static constexpr float kClearedAt = 0.5f;  // erased fraction
    static constexpr int kMaskPixels = 1024;   // across the screen: the wiped edges stay smooth

    Engine::Ref<Engine::Image> steamImg;
    Engine::Ref<Engine::StateAnimator> handMove;  // its node is the brush's follow point while it shows
    Engine::Sequence sequence;

    void Call(Engine::Action<> onFinish = nullptr);
    void OnRemoved();

protected:
    void OnDestroy() override;

private:
    void OnProgress(float fraction, const Engine::Action<>& onFinish);
    bool cleared_ = false;
    Engine::Tween finish_;
};
