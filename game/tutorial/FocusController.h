// FocusController: the dimming overlay of the tutorial canvas. A hole (`center`) sits over a target node
// and eight dark panels fill the parent canvas around it; a canvas group fades the whole overlay, and a
// block panel swallows touches while it animates. Sizes are canvas units; times seconds of scaled time.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Veko::Tutorial {

class FocusController : public Engine::Component {
public:
    static constexpr float animTime = 0.25f;  // seconds

    // The hole; the panels are laid out around it (each anchored to its edge or corner, so only their
    // sizes change).
    Engine::Ref<Engine::RectTransform> center;
    Engine::Ref<Engine::RectTransform> bottomLeft, bottomRight, topRight, topLeft;
    Engine::Ref<Engine::RectTransform> left, right, top, bottom;
    Engine::Ref<Engine::Node> blockPanel;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    Engine::Ref<Engine::RectTransform> parentCanvas;  // the canvas whose size the panels fill

    // Dims everything but `target` (a user-interface node) to `alpha`; the hole is the target's size plus
    // `expand`. With `hasAnim` it fades in and the hole shrinks from 200 larger over animTime.
    void Execute(Engine::Node* target, float alpha, bool hasAnim = true,
                 Engine::Action<> onComplete = nullptr, int expand = 50);
    // Fades the overlay out (or clears it at once), then calls onComplete.
    void UnFocus(bool hasAnim = true, Engine::Action<> onComplete = nullptr);
    // The hole's world position; z is forced to 0.
    void SetPosition(Engine::Vec3 worldPos);
    void SetSize(Engine::Vec2 size);
    // Sizes the eight panels from the canvas size and the hole's anchored position and size.
    void UpdateOutSize();

private:
    void KillTweens();
};

}  // namespace Veko::Tutorial
