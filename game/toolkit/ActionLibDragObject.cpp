/*
 * Drags a node with the pointer. Init registers two listeners on the trigger and keeps their ids
 * for RemoveAllListener; after that, OnDown stores the offset between node and finger, and each
 * OnDrag adds it to the finger's new world position.
 */
#include "game/toolkit/ActionLibDragObject.h"

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "game/framework/Master.h"

namespace Veko::ActionLib {

using Engine::EventTriggerType;
using Engine::PointerEventData;
using Veko::Common::Master;

// isInit, downId_ and dragId_ are left out, so they take their defaults of false and 0. A field
// added to the class must be added here too, or copies will lose its value.
DragObject::DragObject(const DragObject& other)
    : Engine::Component(other),
      eventTrigger(other.eventTrigger),
      isInitAwake(other.isInitAwake),
      isDragable(other.isDragable),
      horizontal(other.horizontal),
      vertical(other.vertical),
      deltaVt(other.deltaVt),
      pos(other.pos) {}

void DragObject::Start() {
    if (isInitAwake) Init();
}

void DragObject::Init() {
    if (isInit) return;
    isInit = true;
    pos.z = GetNode()->Position().z;
    // The listeners hold a reference they can test, so an event that arrives after this component
    // is gone does nothing.
    Engine::Ref<DragObject> self(this);
    downId_ = Master::AddEventTriggerListener(eventTrigger.Get(), EventTriggerType::PointerDown,
                                              [self](PointerEventData& data) {
                                                  if (self) self->OnDown(data);
                                              });
    dragId_ = Master::AddEventTriggerListener(eventTrigger.Get(), EventTriggerType::Drag,
                                              [self](PointerEventData& data) {
                                                  if (self) self->OnDrag(data);
                                              });
}

void DragObject::RemoveAllListener() {
    isInit = false;
    Master::RemoveEventTriggerListener(eventTrigger.Get(), EventTriggerType::PointerDown, downId_);
    Master::RemoveEventTriggerListener(eventTrigger.Get(), EventTriggerType::Drag, dragId_);
    downId_ = dragId_ = 0;
}

void DragObject::OnDown(PointerEventData& data) {
    if (!isDragable) return;
    const Engine::Vec3 finger = Engine::Camera::ScreenToWorld(data.position);
    const Engine::Vec3 at = GetNode()->Position();
    deltaVt = {at.x - finger.x, at.y - finger.y, 0};
}

void DragObject::OnDrag(PointerEventData& data) {
    if (!isDragable) return;
    const Engine::Vec3 finger = Engine::Camera::ScreenToWorld(data.position);
    const Engine::Vec3 at = GetNode()->Position();
    // A node at (5, 2) grabbed at (4, 1) has the offset (1, 1); a finger at (6, 1) moves it to (7,
    // 2). A locked axis keeps the node's current coordinate.
    pos = {horizontal ? finger.x + deltaVt.x : at.x, vertical ? finger.y + deltaVt.y : at.y, at.z};
    GetNode()->SetPosition(pos);
}

}  // namespace Veko::ActionLib
