// The lather bubbles on a character's head in the bath: shown, each shrunk to nothing with its wobble
// resting, and listed (animator, area, node) in child order, ready to grow under the puff. Header only.
#pragma once

#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/effects/Animators.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/toolkit/RectDetection.h"

inline void PrepareHeadLather(Engine::Node* holder,
                              std::vector<Engine::Ref<Engine::StateAnimator>>& animators,
                              std::vector<Veko::ActionLib::RectDetection>& areas,
                              std::vector<Engine::Ref<Engine::Node>>& nodes) {
    animators.clear();
    areas.clear();
    nodes.clear();
    if (holder == nullptr) return;
    holder->SetActive(true);
    const float canvasScale = holder->Root()->LocalScale().x;
    for (size_t i = 0; i < holder->ChildCount(); ++i) {
        Engine::Node* bubble = holder->GetChild(i);
        Engine::Tweens::Kill(bubble);
        auto* animator = bubble->GetComponent<Engine::StateAnimator>();
        // The wobble keys the scale, so it rests until the bubble has grown; else it would show at once.
        if (animator) animator->SetEnabled(false);
        animators.emplace_back(animator);
        nodes.emplace_back(bubble);
        areas.emplace_back(Engine::RectTransform::Of(bubble), canvasScale);
        bubble->SetLocalScale({0, 0, 0});
    }
}
