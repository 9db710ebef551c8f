// Draggable items: DragObject makes its node follow the finger with the grab offset kept, optionally
// clamped to a Boundary read from a holder node's four markers, and hands down, drag and up to virtual
// operations that item classes extend. Positions are world units. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"

namespace Engine {
class RectTransform;
}

// Four limits of a rectangle, world units.
struct Boundary {
    float Up = 0;     // largest world y
    float Down = 0;   // smallest world y
    float Left = 0;   // smallest world x
    float Right = 0;  // largest world x

    Boundary() = default;
    Boundary(float up, float down, float left, float right) : Up(up), Down(down), Left(left), Right(right) {}

    // The holder convention: child 0's world y is Up, child 1's Down, child 2's world x Left, child 3's
    // Right. A holder with fewer than four children is a scene error; the missing limits stay 0.
    static Boundary FromHolder(const Engine::Node* holder);
};

class DragObject : public Engine::Component {
public:
    Engine::Ref<Engine::Node> boundaryHolder;  // optional: clamps the drag to its markers' limits
    Boundary playerBoundary;                   // read from boundaryHolder at creation
    Engine::Ref<Engine::EventTrigger> eventTrigger;
    Engine::Vec3 starPos;  // world position at creation or the last ReInit
    Engine::Vec3 deltaVt;  // grab offset: item position minus the finger at pointer down; z is 0
    bool isStop = false;   // set once StopTrigger has ended a press

    // The item node's rectangle, looked up on each access (nullptr on a node without one).
    Engine::RectTransform* RectTrans() const;
    Engine::EventTrigger* EventTrigger() const { return eventTrigger.Get(); }

protected:
    // The creation step: notes starPos, registers the down, up and drag listeners on eventTrigger, reads
    // the boundary. Item classes that extend it call the base first.
    void Awake() override;
    // The first activation; empty here.
    void Start() override {}

public:
    // The current world position becomes starPos; the trigger is enabled again and isStop cleared.
    virtual void ReInit();

protected:
    // Called by the trigger only. Item classes call the base first, then add their reaction.
    virtual void OnPointerDown(Engine::PointerEventData& data);
    virtual void OnPointerDrag(Engine::PointerEventData& data);

public:
    // Takes the item away from the child mid-press; see the definition for what it does and why.
    virtual void StopTrigger();
    // The way back belongs to the item classes: the base leaves the item and never calls onComplete.
    virtual void Return(Engine::Action<> onComplete = nullptr);

protected:
    // Lets go of the touch: the record's drag, press and hover targets are cleared. The item stays.
    virtual void OnPointerUp(Engine::PointerEventData& data);

public:
    // Enables or disables the trigger; a disabled trigger delivers nothing, also in the middle of a drag.
    void SetAble(bool value);

    // The base steps, shared with the items that drag themselves without deriving from DragObject:
    // the grab offset of `node` at a press; following the finger with that offset, clamped to
    // `boundary` when one is given; letting go of the touch (its drag, press and hover targets cleared).
    static Engine::Vec3 GrabOffset(const Engine::Node* node, const Engine::PointerEventData& data);
    static void Follow(Engine::Node* node, Engine::Vec3 offset, const Boundary* boundary,
                       const Engine::PointerEventData& data);
    static void LetGo(Engine::PointerEventData& data);
};
