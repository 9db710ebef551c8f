/*
 * Slides the bubble panel between its start height and kInY, and plays a blow on a tap. canClick
 * is the gate: Play closes it and the end of the ring's turn opens it, so taps in between are
 * dropped.
 */
#include "game/minigames/bath/BubbleBlowing.h"

#include "engine/core/Node.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/NodeTweens.h"

using Engine::Ref;

void BubbleBlowing::Awake() {
    thisRect = Engine::RectTransform::Of(GetNode());
    if (thisRect) {
        const Engine::Vec2 p = thisRect->AnchoredPosition();
        startPos = {p.x, p.y, 0};
    }
    if (clickTrigger) {
        clickTrigger->onClick.AddListener(this, [this] {
            if (canClick) Play();
        });
    }
}

// The tap handler checks canClick, not this method, so a direct call blows even during a turn.
void BubbleBlowing::Play() {
    canClick = false;
    if (bubbleSoap) bubbleSoap->Play();
    if (Engine::RectTransform* ring = rotateLayer.Get()) {
        Ref<BubbleBlowing> self(this);
        Engine::NodeTweens::Rotate(ring->GetNode(), {0, 0, -360}, kTurnSeconds,
                                   Engine::RotateMode::LocalAxisAdd)
            .SetEase(Engine::Ease::Linear)
            .OnComplete([self] {
                if (self) self->canClick = true;
            });
    } else {
        // No ring means no tween to reopen the gate.
        canClick = true;
    }
    if (onClickTrigger) onClickTrigger();
}

void BubbleBlowing::Slide(float y, Engine::Action<> onComplete) {
    Engine::RectTransform* rect = thisRect.Get();
    // With nothing to slide, onComplete still runs, so a caller waiting for it goes on.
    if (rect == nullptr) {
        if (onComplete) onComplete();
        return;
    }
    Engine::ComponentTweens::AnchorPosAxis(rect, 1, y, kSlideSeconds).OnComplete([onComplete] {
        if (onComplete) onComplete();
    });
}

void BubbleBlowing::MoveIn(Engine::Action<> onComplete) {
    Slide(kInY, std::move(onComplete));
}

void BubbleBlowing::MoveOut(Engine::Action<> onComplete) {
    Slide(startPos.y, std::move(onComplete));
}
