// TobbinBellyState_Soap: the soap rubbed over a close-up. A drag item whose drag and release each raise
// an event after the base handling; listeners run in the order added and are removed by their id.
#pragma once

#include "engine/core/Event.h"
#include "game/toolkit/DragObject.h"

class TobbinBellyState_Soap : public DragObject {
public:
    Engine::Event<TobbinBellyState_Soap*> OnPointerDragAction;
    Engine::Event<TobbinBellyState_Soap*> OnPointerUpAction;

protected:
    void OnPointerDrag(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
};
