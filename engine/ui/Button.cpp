/*
 * Turns pointer events into a press tint on the node's graphic and a click for the listeners,
 * checking the button's own flag and the canvas groups above afresh at every press and click.
 */
#include "engine/ui/Button.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace Engine {

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::InteractableAt(GetNode());
}

bool Button::Handles(EventTriggerType type) const {
    return type == EventTriggerType::PointerDown || type == EventTriggerType::PointerUp ||
           type == EventTriggerType::PointerClick;
}

void Button::SetPressed(bool pressed) {
    if (Graphic* g = GetComponent<Graphic>()) g->stateTint = pressed ? pressedTint : Color::White();
}

void Button::OnPointerEvent(EventTriggerType type, PointerEventData&) {
    switch (type) {
        case EventTriggerType::PointerDown:
            // A press on a locked button writes the white tint, so it shows no feedback.
            SetPressed(IsInteractable());
            break;
        case EventTriggerType::PointerUp:
            SetPressed(false);
            break;
        case EventTriggerType::PointerClick:
            if (IsInteractable()) onClick.Invoke();
            break;
        default:
            break;
    }
}

void Button::OnDisable() {
    // Without this, a button disabled while held would keep its pressed tint.
    SetPressed(false);
}

}  // namespace Engine
