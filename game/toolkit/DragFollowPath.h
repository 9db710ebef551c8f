// Dragging along a path: PointDir marks a path point with the direction the child must drag from it;
// DragFollowPath lets a node be dragged only along a CustomPath, in the allowed direction, one step of
// the path at a time. Positions are world units. Init puts a press and a drag listener on the drag
// object's event trigger (adding the trigger if it has none), which feed OnPointerDown and OnDrag with
// the touch's point in the object's canvas space.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"
#include "game/toolkit/CustomPath.h"

namespace Veko::ActionLib {

class PointDir : public Engine::Component {
public:
    enum class DirOption { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };
    DirOption dir = DirOption::None;
    DirOption Dir() const { return dir; }
};

class DragFollowPath : public Engine::Component {
public:
    Engine::Action<float> OnProgress;
    Engine::Ref<Engine::Node> dragObject;
    Engine::Ref<CustomPath> movePath;
    int breakPoint = 30;
    int currentPoint = 0;
    PointDir::DirOption currentDir = PointDir::DirOption::None;
    Engine::Vec3 startPos, endPos;
    Engine::Vec3 currentMoveVt;
    Engine::Vec3 lastPos;
    Engine::Vec3 currentDragVt;
    Engine::Vec3 currentConvertDragVt;
    float progress = 0;
    bool isInit = false;

    Engine::Node* DragObject() const { return dragObject.Get(); }
    void SetDragObject(Engine::Node* node) { dragObject = node; }
    CustomPath* MovePath() const { return movePath.Get(); }
    void SetMovePath(CustomPath* path) { movePath = path; }
    float Progress() const { return progress; }
    Engine::Vec3 CurrentDragVt() const { return currentConvertDragVt; }

    // Once: registers the listeners and puts the object at the path's start.
    void Init();
    // Back to the start, progress 0.
    void Reset();

    // A press and each drag event, with the pointer's world point (the trigger's listeners call these).
    void OnPointerDown(Engine::Vec3 pointerWorld);
    void OnDrag(Engine::Vec3 pointerWorld);

protected:
    void OnDestroy() override;

private:
    void SetUpStep();
    bool Allowed(Engine::Vec3 drag) const;
    Engine::Vec3 AlongStep(Engine::Vec3 drag) const;
    Engine::Ref<Engine::EventTrigger> trigger_;
    uint64_t downListener_ = 0, dragListener_ = 0;
};

}  // namespace Veko::ActionLib
