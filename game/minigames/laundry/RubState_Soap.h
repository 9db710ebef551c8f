// RubState_Soap: the bar of soap of the rubbing close-ups (the laundry's garments, dining's hands). A
// DragObject that reports its press, each drag (to every reaction added, in the order added) and its
// release, and slides away along x when a phase takes it back. Positions are world units.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/toolkit/DragObject.h"

class RubState_Soap : public DragObject {
public:
    Engine::Event<RubState_Soap*> OnDrag;  // each drag event, with the soap; several reactions, clearable
    Engine::Action<> OnDown;
    Engine::Action<> OnUp;
    Engine::Ref<Engine::Node> lastParent;  // its parent at creation

    using DragObject::Return;
    // The trigger off; along x to moveOutPos's x over 1 s; then the trigger on again and the soap back
    // under lastParent at local (0, 0, 0), hidden.
    void Return(Engine::Vec3 moveOutPos);
    // That way back, for any item that leaves the child's hand like the soap.
    static void SlideOut(DragObject& item, Engine::Ref<Engine::Node> back, Engine::Vec3 moveOutPos);

protected:
    void Awake() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerDrag(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
};
