/*
 * Cuts a path into breakPoint steps of equal length and lets the finger push the object from one
 * to the next. A press stores lastPos; each drag takes the movement since then, tests it against
 * currentDir, turns it into movement along the current step and applies it. Reaching the step's
 * end advances currentPoint, reports progress and prepares the next step. The drag object and a
 * measured path have to be set before Init, which hooks up the listeners once and places the
 * object.
 */
#include "game/toolkit/DragFollowPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "game/framework/Master.h"

namespace Veko::ActionLib {

using Engine::Vec3;
using Dir = PointDir::DirOption;

void DragFollowPath::Init() {
    if (isInit) return;
    isInit = true;
    if (Engine::Node* object = dragObject.Get()) {
        Engine::EventTrigger* trigger = object->GetComponent<Engine::EventTrigger>();
        if (trigger == nullptr) trigger = object->AddComponent<Engine::EventTrigger>();
        trigger_ = trigger;
        // The trigger may outlive this component: the listeners check it is still there.
        Engine::Ref<DragFollowPath> self(this);
        auto pointer = [object = Engine::Ref<Engine::Node>(object)](const Engine::PointerEventData& d) {
            return Engine::ScreenToCanvasSpace(object.Get(), d.position);
        };
        downListener_ = Veko::Common::Master::AddEventTriggerListener(
            trigger, Engine::EventTriggerType::PointerDown, [self, pointer](Engine::PointerEventData& d) {
                if (self) self->OnPointerDown(pointer(d));
            });
        dragListener_ = Veko::Common::Master::AddEventTriggerListener(
            trigger, Engine::EventTriggerType::Drag, [self, pointer](Engine::PointerEventData& d) {
                if (self) self->OnDrag(pointer(d));
            });
    }
    Reset();
}

// The trigger belongs to the dragged node and may live on, so both listeners are taken off by the
// handles kept from Init.
void DragFollowPath::OnDestroy() {
    if (Engine::EventTrigger* trigger = trigger_.Get()) {
        Veko::Common::Master::RemoveEventTriggerListener(trigger, Engine::EventTriggerType::PointerDown,
                                                         downListener_);
        Veko::Common::Master::RemoveEventTriggerListener(trigger, Engine::EventTriggerType::Drag,
                                                         dragListener_);
    }
}

void DragFollowPath::Reset() {
    currentPoint = 0;
    progress = 0;
    // Progress must already be 0 here, as SetUpStep returns early on a finished path; startPos is
    // valid for the line below only after this call.
    SetUpStep();
    if (dragObject) dragObject->SetPosition(startPos);
}

// With breakPoint 30 and currentPoint 3, the step runs from 0.1 to 0.133 of the path's length. The
// direction is read from the point that opens the segment holding the step's start.
void DragFollowPath::SetUpStep() {
    if (progress >= 1 || !movePath || breakPoint <= 0) return;
    const float steps = static_cast<float>(breakPoint);
    const CustomPath::PointInPath info = movePath->GetInforPath(static_cast<float>(currentPoint) / steps);
    if (Engine::Node* point = movePath->GetPoint(info.pathOrder)) {
        // A point without a direction keeps the previous one.
        if (auto* marker = point->GetComponent<PointDir>(); marker && marker->Dir() != Dir::None)
            currentDir = marker->Dir();
    }
    startPos = movePath->GetPos(info);
    endPos = movePath->GetPos(movePath->GetInforPath(static_cast<float>(currentPoint + 1) / steps));
    currentMoveVt = endPos - startPos;
}

void DragFollowPath::OnPointerDown(Vec3 pointerWorld) {
    const float z = GetNode() ? GetNode()->Position().z : 0;
    lastPos = {pointerWorld.x, pointerWorld.y, z};
}

// Only the sign along one axis counts: with Right, a drag of (1, -5) passes, while one with no x
// movement is refused.
bool DragFollowPath::Allowed(Vec3 drag) const {
    switch (currentDir) {
        case Dir::Up:
            return drag.y > 0;
        case Dir::Down:
            return drag.y < 0;
        case Dir::Left:
            return drag.x < 0;
        case Dir::Right:
            return drag.x > 0;
        case Dir::None:
            return false;
    }
    return false;
}

// On a slanted step, two candidates along it are compared: one as long as the whole drag, one
// matching the drag on the allowed axis, and the shorter is used. For step (3, 4) and direction
// Right, drag (1, 2) gives (1.34, 1.79) and (1, 1.33), so the second is returned. Its signs come
// from the step, not from the drag.
Vec3 DragFollowPath::AlongStep(Vec3 g) const {
    const Vec3 m = currentMoveVt;
    // These two exits also keep zero out of the divisions below.
    if (m.x == 0) return {0, g.y, 0};
    if (m.y == 0) return {g.x, 0, 0};
    const float dragLength = std::sqrt(g.x * g.x + g.y * g.y);
    const float stepLength = std::sqrt(m.x * m.x + m.y * m.y);
    const Vec3 full{m.x / stepLength * dragLength, m.y / stepLength * dragLength, 0};
    const bool sideways = currentDir == Dir::Left || currentDir == Dir::Right;
    const Vec3 axis = sideways ? Vec3{g.x, g.x * m.y / m.x, 0} : Vec3{g.y * m.x / m.y, g.y, 0};
    if (std::abs(axis.x) > std::abs(full.x)) return full;
    return {m.x > 0 ? std::abs(axis.x) : -std::abs(axis.x), m.y > 0 ? std::abs(axis.y) : -std::abs(axis.y),
            0};
}

void DragFollowPath::OnDrag(Vec3 pointerWorld) {
    const float z = GetNode() ? GetNode()->Position().z : 0;
    currentDragVt = {pointerWorld.x - lastPos.x, pointerWorld.y - lastPos.y, z - lastPos.z};
    // Updated before the direction test, so refused movement is not saved up and released by a
    // later drag.
    lastPos = {pointerWorld.x, pointerWorld.y, z};
    if (!Allowed(currentDragVt)) return;
    currentConvertDragVt = AlongStep(currentDragVt);
    if (currentConvertDragVt.x == 0 && currentConvertDragVt.y == 0) return;
    Engine::Node* node = dragObject.Get();
    if (node == nullptr) return;
    // With 0.5 left, a movement of 0.3 is added, while one of 0.6 lands on endPos and the excess
    // is dropped. One drag event therefore finishes at most one step.
    if (Vec3::Distance(node->Position(), endPos) > currentConvertDragVt.Length()) {
        node->SetPosition(node->Position() + currentConvertDragVt);
    } else if (progress < 1) {
        node->SetPosition(endPos);
        currentPoint += 1;
        progress = std::clamp(static_cast<float>(currentPoint) / static_cast<float>(breakPoint), 0.0f, 1.0f);
        // The listener runs while startPos and endPos still describe the finished step.
        if (OnProgress) OnProgress(progress);
        SetUpStep();
    }
}

}  // namespace Veko::ActionLib
