#include "game/toolkit/DragObject.h"

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/Master.h"
#include "game/toolkit/DragLift.h"

using Engine::EventTriggerType;
using Engine::PointerEventData;
using Veko::Common::Master;

Boundary Boundary::FromHolder(const Engine::Node* holder) {
    Boundary b;
    if (holder == nullptr) return b;
    auto marker = [holder](size_t i) -> Engine::Node* {
        return i < holder->ChildCount() ? holder->GetChild(i) : nullptr;
    };
    if (Engine::Node* n = marker(0)) b.Up = n->Position().y;
    if (Engine::Node* n = marker(1)) b.Down = n->Position().y;
    if (Engine::Node* n = marker(2)) b.Left = n->Position().x;
    if (Engine::Node* n = marker(3)) b.Right = n->Position().x;
    return b;
}

Engine::RectTransform* DragObject::RectTrans() const {
    return Engine::RectTransform::Of(GetNode());
}

void DragObject::Awake() {
    starPos = GetNode()->Position();
    isStop = false;
    // The listeners hold the item weakly: the trigger may sit on another node and outlive it.
    Engine::Ref<DragObject> self(this);
    Master::AddEventTriggerListener(eventTrigger.Get(), EventTriggerType::PointerDown,
                                    [self](PointerEventData& data) {
                                        if (self) self->OnPointerDown(data);
                                    });
    Master::AddEventTriggerListener(eventTrigger.Get(), EventTriggerType::PointerUp,
                                    [self](PointerEventData& data) {
                                        if (self) self->OnPointerUp(data);
                                    });
    Master::AddEventTriggerListener(eventTrigger.Get(), EventTriggerType::Drag,
                                    [self](PointerEventData& data) {
                                        if (self) self->OnPointerDrag(data);
                                    });
    if (boundaryHolder) playerBoundary = Boundary::FromHolder(boundaryHolder.Get());
    if (GetComponent<DragLift>() == nullptr) GetNode()->AddComponent<DragLift>();
}

void DragObject::ReInit() {
    starPos = GetNode()->Position();
    SetAble(true);
    isStop = false;
}

Engine::Vec3 DragObject::GrabOffset(const Engine::Node* node, const PointerEventData& data) {
    const Engine::Vec3 finger = Engine::Camera::ScreenToWorld(data.position);
    const Engine::Vec3 at = node->Position();
    return {at.x - finger.x, at.y - finger.y, 0};
}

void DragObject::Follow(Engine::Node* node, Engine::Vec3 offset, const Boundary* boundary,
                        const PointerEventData& data) {
    const Engine::Vec3 finger = Engine::Camera::ScreenToWorld(data.position);
    float x = finger.x + offset.x;
    float y = finger.y + offset.y;
    if (boundary != nullptr) {
        // Left before Right and Down before Up: with markers placed upside down the first test wins.
        if (x < boundary->Left)
            x = boundary->Left;
        else if (x > boundary->Right)
            x = boundary->Right;
        if (y < boundary->Down)
            y = boundary->Down;
        else if (y > boundary->Up)
            y = boundary->Up;
    }
    node->SetPosition({x, y, node->Position().z});
}

void DragObject::LetGo(PointerEventData& data) {
    data.pointerDrag = nullptr;
    data.pointerPress = nullptr;
    data.pointerEnter = nullptr;
}

void DragObject::OnPointerDown(PointerEventData& data) {
    deltaVt = GrabOffset(GetNode(), data);
    if (auto* lift = GetComponent<DragLift>()) lift->Lift();
}

void DragObject::OnPointerDrag(PointerEventData& data) {
    Follow(GetNode(), deltaVt, boundaryHolder ? &playerBoundary : nullptr, data);
}

// A phase calls this when it takes the item out of the child's hand. Ending the press the way a lifted
// finger would (PointerUp to the item's own trigger, so the item class's release reaction runs once,
// here, before the phase's Return) keeps the item classes' bookkeeping of "held" consistent; cutting the
// touch's hold on the trigger then makes sure the finger, still down, drags nothing and releases nothing
// more into it until the next press. Without a press in progress there is nothing to end.
void DragObject::StopTrigger() {
    Engine::EventTrigger* trigger = eventTrigger.Get();
    if (trigger == nullptr) return;
    if (!Engine::Input::EndPress(trigger->GetNode())) return;
    // The up handler may have destroyed the item (a release that consumes it).
    if (IsDestroyed()) return;
    SetAble(false);
    isStop = true;
}

void DragObject::Return(Engine::Action<> onComplete) {
    (void)onComplete;
}

void DragObject::OnPointerUp(PointerEventData& data) {
    if (auto* lift = GetComponent<DragLift>()) lift->Settle();
    LetGo(data);
}

void DragObject::SetAble(bool value) {
    if (Engine::EventTrigger* trigger = eventTrigger.Get()) trigger->SetEnabled(value);
}
