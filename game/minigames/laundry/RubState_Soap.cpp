/*
 * Passes each pointer event to DragObject first and then to the reactions, and holds the slide-out
 * that the brush shares.
 */
#include "game/minigames/laundry/RubState_Soap.h"

#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"

void RubState_Soap::Awake() {
    DragObject::Awake();
    // Noted before a press can move the soap under another node, so SlideOut knows where to put it
    // back.
    lastParent = GetNode()->GetParent();
}

void RubState_Soap::OnPointerDown(Engine::PointerEventData& data) {
    DragObject::OnPointerDown(data);
    if (OnDown) OnDown();
}

void RubState_Soap::OnPointerDrag(Engine::PointerEventData& data) {
    DragObject::OnPointerDrag(data);
    OnDrag.Invoke(this);
}

void RubState_Soap::OnPointerUp(Engine::PointerEventData& data) {
    DragObject::OnPointerUp(data);
    if (OnUp) OnUp();
}

void RubState_Soap::Return(Engine::Vec3 moveOutPos) {
    SlideOut(*this, lastParent, moveOutPos);
}

void RubState_Soap::SlideOut(DragObject& item, Engine::Ref<Engine::Node> back, Engine::Vec3 moveOutPos) {
    // Off for the whole slide, so the item can't be grabbed midway.
    item.SetAble(false);
    Engine::Ref<DragObject> self(&item);
    Engine::NodeTweens::MoveX(item.GetNode(), moveOutPos.x, 1, Engine::Space::World).OnComplete([self, back] {
        if (!self) return;
        self->SetAble(true);
        Engine::Node* node = self->GetNode();
        if (back) node->SetParent(back.Get(), false);
        // Set after the new parent, since local zero is measured from it.
        node->SetLocalPosition({0, 0, 0});
        node->SetActive(false);
    });
}
