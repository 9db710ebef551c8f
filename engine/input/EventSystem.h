// Pointer input: one tracked touch (the mouse is a touch), the pointer-event record, the handlers that
// receive events, the event trigger with its typed listener lists, and the dispatch that turns raw
// presses, moves and releases into down, begin drag, drag, up, click, drop and end drag.
//
// Dispatch goes to the first enabled handler on the hit node or its ancestors. A click is decided before
// the pointer-up handlers run, so a handler that clears the press does not cancel it. A touch that began
// dragging is no longer a click. Handlers and
// listeners run over snapshots: they may add or remove listeners, or dispatch again, while called.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class Node;

enum class EventTriggerType { PointerDown, PointerUp, Drag, PointerClick, BeginDrag, EndDrag, Drop };

// The record of the current touch, handed to every handler. Positions are screen points (pixels,
// origin bottom-left). Handlers may clear the targets to let go of the touch.
struct PointerEventData {
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;                 // since the previous event
    Ref<Node> pointerPress;     // the node that took the press (gets the up and the click)
    Ref<Node> rawPointerPress;  // what was hit at the press
    Ref<Node> pointerDrag;      // the node that handles dragging this touch
    Ref<Node> pointerEnter;     // what is under the pointer (hover)
    Ref<Node> pointerCurrentRaycast;
    bool dragging = false;
    bool eligibleForClick = false;
};

// A component that receives pointer events of the types it handles.
class PointerHandler : public Component {
public:
    virtual bool Handles(EventTriggerType type) const = 0;
    virtual void OnPointerEvent(EventTriggerType type, PointerEventData& data) = 0;
};

// Typed entries, each with a listener list. Handles a type when it has an entry for it; a disabled
// trigger (or one on an inactive node) delivers nothing and lets the event go to its ancestors.
class EventTrigger : public PointerHandler {
public:
    using Listener = std::function<void(PointerEventData&)>;
    struct Entry {
        EventTriggerType eventID;
        Event<PointerEventData&> callback;
    };
    std::vector<Entry> triggers;

    EventTrigger() = default;
    // A copy (Instantiate) keeps the entry types but none of the listeners: those were added at run time
    // and call into the original's owners. The copy's components add their own when they wake.
    EventTrigger(const EventTrigger& other);

    // Adds a listener to the entry of `type`, creating the entry; returns an id for RemoveListener.
    uint64_t AddListener(EventTriggerType type, Listener listener);
    void RemoveListener(EventTriggerType type, uint64_t id);
    void RemoveAllListeners(EventTriggerType type);

    bool Handles(EventTriggerType type) const override;
    void OnPointerEvent(EventTriggerType type, PointerEventData& data) override;

private:
    Entry* Find(EventTriggerType type);
};

class EventSystem {
public:
    // Finds the topmost raycast target under a screen point (nullptr for none).
    using Raycaster = std::function<Node*(Vec2 screen)>;
    // Screen points a touch must travel before dragging begins.
    static constexpr float kDragThreshold = 10;

    explicit EventSystem(Raycaster raycaster) : raycaster_(std::move(raycaster)) {}

    // Raw pointer changes (screen points), applied in order by the next input phase.
    void QueuePress(Vec2 screen);
    void QueueMove(Vec2 screen);
    void QueueRelease(Vec2 screen);
    // Runs the queued changes; called by the input phase of the frame.
    void ProcessQueued();
    // Ends the current touch's hold on `node` as if the finger had lifted there: when `node` took the
    // press or handles the drag, it gets PointerUp now, and the rest of the touch (moves, the real
    // release) reaches it no more: no drag, click, drop or end drag. The finger itself stays down, so
    // PointerHeld is unchanged. False, doing nothing, when no touch is held by `node`.
    bool EndPress(Node* node);

    // The first enabled handler of `type` on `node` or its ancestors.
    static Node* HandlerFor(Node* node, EventTriggerType type);
    // Delivers `type` to the handlers on `node` alone; false if none took it.
    static bool Execute(Node* node, EventTriggerType type, PointerEventData& data);
    // Delivers to the first node of `node` and its ancestors that handles `type`; returns that node.
    static Node* ExecuteHierarchy(Node* node, EventTriggerType type, PointerEventData& data);

    // ---- queries (what happened in this frame's input phase)
    bool TouchBeganThisFrame() const { return beganFrame_ == frame_ && frame_ != 0; }
    bool TouchEndedThisFrame() const { return endedFrame_ == frame_ && frame_ != 0; }
    bool PointerHeld() const { return held_; }
    Vec2 PointerPosition() const { return position_; }
    const PointerEventData& Current() const { return data_; }
    PointerEventData& Current() { return data_; }
    // The frame whose input phase is running, for the this-frame queries.
    void SetFrame(uint64_t frame) { frame_ = frame; }

private:
    enum class Kind { Press, Move, Release };
    struct Raw {
        Kind kind;
        Vec2 position;
    };
    void Press(Vec2 screen);
    void Move(Vec2 screen);
    void Release(Vec2 screen);

    Raycaster raycaster_;
    std::vector<Raw> queue_;
    PointerEventData data_;
    bool held_ = false;
    Vec2 position_;
    uint64_t frame_ = 0, beganFrame_ = 0, endedFrame_ = 0;
};

// Static queries for game code, on the current world's event system.
class Input {
public:
    static bool TouchBeganThisFrame();
    static bool TouchEndedThisFrame();
    static bool PointerHeld();
    static Vec2 PointerPosition();  // screen points
    // EventSystem::EndPress on the current world's event system.
    static bool EndPress(Node* node);
    static int TouchCount() { return PointerHeld() ? 1 : 0; }
    // Mouse-style names for the same one touch (button 0).
    static bool GetMouseButtonDown(int button) { return button == 0 && TouchBeganThisFrame(); }
    static bool GetMouseButton(int button) { return button == 0 && PointerHeld(); }
    static bool GetMouseButtonUp(int button) { return button == 0 && TouchEndedThisFrame(); }
};

}  // namespace Engine
