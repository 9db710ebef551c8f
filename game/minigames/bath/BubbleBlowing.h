// BubbleBlowing: the bubble panel the wand slides in. A tap on it blows: bubbles rise and the big ring
// turns once (2 s), during which a new blow cannot start. Positions are anchored canvas units.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

class BubbleBlowing : public Engine::Component {
public:
    static constexpr float kInY = 75;  // anchored y while in
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kTurnSeconds = 2.0f;

    Engine::Ref<Engine::Button> clickTrigger;
    Engine::Ref<Engine::RectTransform> rotateLayer;
    Engine::Ref<Engine::RectTransform> thisRect;
    Engine::Ref<Engine::ParticleSystem> bubbleSoap;
    Engine::Action<> onClickTrigger;
    bool canClick = true;
    Engine::Vec3 startPos;

    void Play();
    void MoveIn(Engine::Action<> onComplete);
    void MoveOut(Engine::Action<> onComplete = nullptr);

protected:
    void Awake() override;

private:
    void Slide(float y, Engine::Action<> onComplete);
};
