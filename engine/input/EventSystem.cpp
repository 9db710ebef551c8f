/*
 * Replays queued raw pointer changes as typed events on scene nodes. ProcessQueued feeds them in
 * order to Press, Move and Release, which share one record, data_: Press raycasts and stores the
 * nodes that own the touch, and the later steps deliver to those nodes through Execute. Handlers
 * run in the middle of these steps and may clear or destroy a target, so targets are held as Ref
 * and read again after a delivery. The Input functions forward to the current world's event
 * system.
 */
#include "engine/input/EventSystem.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Presentation.h"

namespace Engine {

// ---- EventTrigger

EventTrigger::EventTrigger(const EventTrigger& other) : PointerHandler(other) {
    // The empty entries still count in Handles, so the copy takes these events even before it has
    // a listener.
    for (const Entry& e : other.triggers) triggers.push_back({e.eventID, {}});
}

// Returns the first entry of the type; the pointer lasts only until `triggers` grows.
EventTrigger::Entry* EventTrigger::Find(EventTriggerType type) {
    for (Entry& e : triggers) {
        if (e.eventID == type) return &e;
    }
    return nullptr;
}

uint64_t EventTrigger::AddListener(EventTriggerType type, Listener listener) {
    Entry* e = Find(type);
    if (e == nullptr) {
        triggers.push_back({type, {}});
        e = &triggers.back();
    }
    return e->callback.Add(std::move(listener));
}

void EventTrigger::RemoveListener(EventTriggerType type, uint64_t id) {
    if (Entry* e = Find(type)) e->callback.Remove(id);
}

void EventTrigger::RemoveAllListeners(EventTriggerType type) {
    // The entry stays, so Handles remains true and the event still stops at this node instead of
    // passing to an ancestor.
    if (Entry* e = Find(type)) e->callback.Clear();
}

bool EventTrigger::Handles(EventTriggerType type) const {
    return std::any_of(triggers.begin(), triggers.end(),
                       [type](const Entry& e) { return e.eventID == type; });
}

void EventTrigger::OnPointerEvent(EventTriggerType type, PointerEventData& data) {
    // Index loop over the entries as they are now: a listener may add entries, or destroy this trigger.
    const Ref<EventTrigger> self(this);
    const size_t count = triggers.size();
    // `count` leaves entries added by a listener for the next event; the check against size()
    // covers entries removed meanwhile.
    for (size_t i = 0; i < count && i < triggers.size(); ++i) {
        if (triggers[i].eventID != type) continue;
        Event<PointerEventData&> snapshot = triggers[i].callback;  // runs even if the entry list grows
        snapshot.Invoke(data);
        // The trigger is gone, so not even `triggers` may be read for the loop test.
        if (!self) return;
    }
}

// ---- dispatch

namespace {
// An inactive node yields an empty list, which lets HandlerFor walk on to its parent. Refs are
// returned so that Execute can tell when a handler was destroyed.
std::vector<Ref<PointerHandler>> HandlersOn(Node* node, EventTriggerType type) {
    std::vector<Ref<PointerHandler>> out;
    if (node == nullptr || node->IsDestroyed() || !node->ActiveInHierarchy()) return out;
    for (PointerHandler* h : node->GetComponents<PointerHandler>()) {
        if (h->IsActiveAndEnabled() && h->Handles(type)) out.emplace_back(h);
    }
    return out;
}
}  // namespace

Node* EventSystem::HandlerFor(Node* node, EventTriggerType type) {
    for (Node* n = node; n != nullptr; n = n->GetParent()) {
        if (!HandlersOn(n, type).empty()) return n;
    }
    return nullptr;
}

bool EventSystem::Execute(Node* node, EventTriggerType type, PointerEventData& data) {
    auto handlers = HandlersOn(node, type);
    for (auto& h : handlers) {
        // Checked again on every delivery: an earlier handler may have disabled or destroyed this one.
        if (PointerHandler* p = h.Get(); p != nullptr && p->IsActiveAndEnabled())
            p->OnPointerEvent(type, data);
    }
    // True when the node had handlers at the start, even if each was disabled before its turn.
    return !handlers.empty();
}

Node* EventSystem::ExecuteHierarchy(Node* node, EventTriggerType type, PointerEventData& data) {
    Node* target = HandlerFor(node, type);
    if (target != nullptr) Execute(target, type, data);
    return target;
}

void EventSystem::QueuePress(Vec2 screen) {
    queue_.push_back({Kind::Press, screen});
}
void EventSystem::QueueMove(Vec2 screen) {
    queue_.push_back({Kind::Move, screen});
}
void EventSystem::QueueRelease(Vec2 screen) {
    queue_.push_back({Kind::Release, screen});
}

void EventSystem::ProcessQueued() {
    std::vector<Raw> pending;
    // Swapped out first: changes queued by a handler wait for the next call and can't disturb this
    // loop.
    pending.swap(queue_);
    for (const Raw& r : pending) {
        switch (r.kind) {
            case Kind::Press:
                Press(r.position);
                break;
            case Kind::Move:
                Move(r.position);
                break;
            case Kind::Release:
                Release(r.position);
                break;
        }
    }
}

void EventSystem::Press(Vec2 screen) {
    // Ends at the old position, so the first touch gets its up, and its click if due, there.
    if (held_) Release(position_);  // one tracked touch: a second press ends the first
    held_ = true;
    beganFrame_ = frame_;
    position_ = screen;
    data_ = PointerEventData{};
    data_.position = data_.pressPosition = screen;
    Node* hit = raycaster_ ? raycaster_(screen) : nullptr;
    data_.pointerCurrentRaycast = hit;
    data_.pointerEnter = hit;
    data_.rawPointerPress = hit;
    data_.eligibleForClick = true;
    // The drag handler is chosen at the press, before any handler can change the scene.
    Node* dragHandler = HandlerFor(hit, EventTriggerType::Drag);
    Node* pressed = ExecuteHierarchy(hit, EventTriggerType::PointerDown, data_);
    // With no taker for the down, the nearest click handler holds the press, so Release can still
    // click it.
    if (pressed == nullptr) pressed = HandlerFor(hit, EventTriggerType::PointerClick);
    data_.pointerPress = pressed;
    data_.pointerDrag = dragHandler;
}

void EventSystem::Move(Vec2 screen) {
    // Must precede the update of position_, or the delta would be zero.
    data_.delta = screen - position_;
    position_ = screen;
    data_.position = screen;
    if (!held_) return;
    Node* hit = raycaster_ ? raycaster_(screen) : nullptr;
    data_.pointerCurrentRaycast = hit;
    data_.pointerEnter = hit;
    Node* drag = data_.pointerDrag.Get();
    // Without a drag handler the touch never becomes a drag, so it stays eligible for a click
    // however far it moves.
    if (drag == nullptr) return;
    // Measured from the press, not the last move: from (100, 100) by way of (106, 100) to (106,
    // 108) is 10, and dragging begins.
    if (!data_.dragging && Vec2::Distance(screen, data_.pressPosition) >= kDragThreshold) {
        data_.dragging = true;
        data_.eligibleForClick = false;
        Execute(drag, EventTriggerType::BeginDrag, data_);
        // A press held by another node than the dragged one ends here.
        if (Node* press = data_.pointerPress.Get(); press != nullptr && press != drag) {
            Execute(press, EventTriggerType::PointerUp, data_);
            data_.pointerPress = nullptr;
        }
    }
    // Not an else: the move that begins the drag also delivers the first Drag, unless a handler
    // has just cleared the target.
    if (data_.dragging) {
        if (Node* d = data_.pointerDrag.Get()) Execute(d, EventTriggerType::Drag, data_);
    }
}

void EventSystem::Release(Vec2 screen) {
    if (!held_) return;
    // The last stretch counts as a move, so crossing the threshold on it makes a drag, not a
    // click.
    if (screen != position_) Move(screen);
    // Cleared before the handlers run: inside them PointerHeld is false and EndPress does nothing.
    held_ = false;
    endedFrame_ = frame_;
    data_.position = screen;
    Node* hit = raycaster_ ? raycaster_(screen) : nullptr;
    data_.pointerCurrentRaycast = hit;
    // Decided now, before the up handlers run: they may clear the press.
    Node* press = data_.pointerPress.Get();
    Node* clickTarget = nullptr;
    // The node that took the press must also be the nearest click handler under the release point.
    // If a child took the down and only its parent handles clicks, there is no click.
    if (press != nullptr && data_.eligibleForClick &&
        HandlerFor(hit, EventTriggerType::PointerClick) == press) {
        clickTarget = press;
    }
    Ref<Node> clickRef = clickTarget;
    const bool wasDragging = data_.dragging;
    if (press != nullptr) Execute(press, EventTriggerType::PointerUp, data_);
    if (Node* c = clickRef.Get()) Execute(c, EventTriggerType::PointerClick, data_);
    // Drop goes to what lies under the pointer, EndDrag after it to the dragged node.
    if (wasDragging) ExecuteHierarchy(hit, EventTriggerType::Drop, data_);
    if (wasDragging) {
        if (Node* d = data_.pointerDrag.Get()) Execute(d, EventTriggerType::EndDrag, data_);
    }
    data_.dragging = false;
    data_.pointerPress = nullptr;
    data_.pointerDrag = nullptr;
    data_.eligibleForClick = false;
}

bool EventSystem::EndPress(Node* node) {
    if (!held_ || node == nullptr) return false;
    const bool pressed = data_.pointerPress.Get() == node;
    const bool dragged = data_.pointerDrag.Get() == node;
    if (!pressed && !dragged) return false;
    // The up handlers may clear the targets themselves; what is left of this node is cleared after.
    Execute(node, EventTriggerType::PointerUp, data_);
    if (data_.pointerPress.Get() == node) data_.pointerPress = nullptr;
    if (data_.pointerDrag.Get() == node) data_.pointerDrag = nullptr;
    // With the drag target gone, Release sends no Drop or EndDrag. If another node still owns the
    // drag, it goes on.
    if (!data_.pointerDrag) data_.dragging = false;
    if (!data_.pointerPress) data_.eligibleForClick = false;
    return true;
}

// ---- queries

namespace {
// Null when there is no current world; the queries then answer false, or a zero position.
EventSystem* CurrentEvents() {
    World* w = World::Current();
    return w ? &Presentation::Of(*w).Events() : nullptr;
}
}  // namespace

bool Input::TouchBeganThisFrame() {
    EventSystem* e = CurrentEvents();
    return e && e->TouchBeganThisFrame();
}
bool Input::TouchEndedThisFrame() {
    EventSystem* e = CurrentEvents();
    return e && e->TouchEndedThisFrame();
}
bool Input::PointerHeld() {
    EventSystem* e = CurrentEvents();
    return e && e->PointerHeld();
}
bool Input::EndPress(Node* node) {
    EventSystem* e = CurrentEvents();
    return e && e->EndPress(node);
}
Vec2 Input::PointerPosition() {
    EventSystem* e = CurrentEvents();
    return e ? e->PointerPosition() : Vec2{};
}

}  // namespace Engine
