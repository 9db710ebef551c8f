/*
 * Passes each pointer drag and release to the base class first, then tells listeners, handing them
 * the soap itself.
 */
#include "game/minigames/bath/TobbinBellyState_Soap.h"

void TobbinBellyState_Soap::OnPointerDrag(Engine::PointerEventData& data) {
    DragObject::OnPointerDrag(data);
    OnPointerDragAction.Invoke(this);
}

void TobbinBellyState_Soap::OnPointerUp(Engine::PointerEventData& data) {
    DragObject::OnPointerUp(data);
    OnPointerUpAction.Invoke(this);
}
