/*
 * Frames a tutorial target by fitting eight panels around a hole, so that hole and panels together
 * cover the canvas. Focusing moves the hole onto the target, then shrinks it to size while the
 * group fades in, and the panels are refitted at each step of the size tween. Unfocusing fades the
 * group out. Both paths kill the running tweens first, and both end by hiding the block panel and
 * calling the caller's callback.
 */
#include "game/tutorial/FocusController.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "game/toolkit/TweenPresets.h"

namespace Veko::Tutorial {

using Engine::Vec2;
using Veko::Common::TweenPresets;

namespace {
void Show(const Engine::Ref<Engine::Node>& node, bool value) {
    if (Engine::Node* n = node.Get()) n->SetActive(value);
}
}  // namespace

void FocusController::KillTweens() {
    Engine::Tweens::Kill(canvasGroup.Get());
    Engine::Tweens::Kill(center.Get());
}

void FocusController::Execute(Engine::Node* target, float alpha, bool hasAnim, Engine::Action<> onComplete,
                              int expand) {
    Show(blockPanel, true);
    if (target != nullptr) SetPosition(target->Position());
    KillTweens();
    const Engine::RectTransform* rect = Engine::RectTransform::Of(target);
    const Vec2 size = rect != nullptr ? rect->Size() : Vec2{};
    // `expand` is the total added to each dimension, not per side: a 100 x 50 target with 20 gives
    // 120 x 70. A target without a rect counts as size zero.
    const Vec2 to = size + Vec2{static_cast<float>(expand), static_cast<float>(expand)};
    Engine::Ref<FocusController> self(this);
    auto finish = [self, onComplete] {
        // The tween can outlive the controller; in that case the caller's callback is skipped too.
        if (!self) return;
        // Hidden before the callback, which may call Execute again and show the panel; the reverse
        // order would hide it under the new focus.
        Show(self->blockPanel, false);
        if (onComplete) onComplete();
    };
    if (!hasAnim || !center || !canvasGroup) {
        if (Engine::CanvasGroup* group = canvasGroup.Get()) group->alpha = alpha;
        SetSize(to);
        UpdateOutSize();
        finish();
        return;
    }
    TweenPresets* tweens = TweenPresets::Instance();
    tweens->TweenChangeAlphaCanvasGroup(canvasGroup.Get(), 0.0f, alpha, animTime);
    tweens->TweenSizeDelta(center.Get(), size + Vec2{200, 200}, to, animTime)
        .OnUpdate([self] {
            if (self) self->UpdateOutSize();
        })
        .OnComplete(finish);
    // The tween call has already set the enlarged start size, so the panels must match it before
    // the first update.
    UpdateOutSize();
}

void FocusController::UnFocus(bool hasAnim, Engine::Action<> onComplete) {
    KillTweens();
    Engine::Ref<FocusController> self(this);
    auto finish = [self, onComplete] {
        if (!self) return;
        Show(self->blockPanel, false);
        if (onComplete) onComplete();
    };
    if (!hasAnim || !canvasGroup) {
        if (Engine::CanvasGroup* group = canvasGroup.Get()) group->alpha = 0;
        finish();
        return;
    }
    Show(blockPanel, true);
    TweenPresets::Instance()
        ->TweenChangeAlphaCanvasGroup(canvasGroup.Get(), 0.0f, animTime)
        .OnComplete(finish);
}

void FocusController::SetPosition(Engine::Vec3 worldPos) {
    if (Engine::RectTransform* hole = center.Get()) hole->GetNode()->SetPosition({worldPos.x, worldPos.y, 0});
}

void FocusController::SetSize(Vec2 size) {
    if (Engine::RectTransform* hole = center.Get()) hole->SetSizeDelta(size);
}

void FocusController::UpdateOutSize() {
    const Engine::RectTransform* hole = center.Get();
    const Engine::RectTransform* canvas = parentCanvas.Get();
    if (hole == nullptr || canvas == nullptr) return;
    const Vec2 full = canvas->Size();
    const Vec2 at = hole->AnchoredPosition();
    const Vec2 size = hole->Size();
    // Measured from the canvas centre: width 1000, hole at x 100 and 200 wide gives left 500 and
    // right 300. Clamped to zero when the hole passes the edge.
    const float leftW = std::max(full.x / 2 + at.x - size.x / 2, 0.0f);
    const float rightW = std::max(full.x / 2 - at.x - size.x / 2, 0.0f);
    const float bottomH = std::max(full.y / 2 + at.y - size.y / 2, 0.0f);
    const float topH = std::max(full.y / 2 - at.y - size.y / 2, 0.0f);
    const std::pair<const Engine::Ref<Engine::RectTransform>*, Vec2> panels[] = {
        {&bottomLeft, {leftW, bottomH}}, {&bottomRight, {rightW, bottomH}}, {&topLeft, {leftW, topH}},
        {&topRight, {rightW, topH}},     {&left, {leftW, size.y}},          {&right, {rightW, size.y}},
        {&top, {size.x, topH}},          {&bottom, {size.x, bottomH}},
    };
    for (const auto& [panel, panelSize] : panels) {
        if (Engine::RectTransform* p = panel->Get()) p->SetSizeDelta(panelSize);
    }
}

}  // namespace Veko::Tutorial
