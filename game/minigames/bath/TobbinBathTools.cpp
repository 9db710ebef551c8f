/*
 * Moves the bath tools and passes their use on to the host that runs the washing. Dragged tools
 * listen to the pointer from Awake on but react only between InitClean and StopClean; their OnCall
 * and OnHide tell the host, and hiding also sends the tool back through Return. The belly scrubber
 * only forwards its call, and the wand grows or shrinks by a single tween before or while the host
 * is told. Hosts are found by casting the controller given to Init.
 */
#include "game/minigames/bath/TobbinBathTools.h"

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/tween/NodeTweens.h"
#include "game/framework/Master.h"
#include "game/toolkit/TweenPresets.h"

using Engine::EventTriggerType;
using Engine::PointerEventData;
using Engine::Ref;
using Veko::Common::Master;

// ---- dragged tools

void DraggedBathItem::Awake() {
    BathItem::Awake();
    starPos = GetNode()->Position();
    isStop = true;
    // Remembered because the tool may be under another parent when Return puts it back.
    lastparent = GetNode()->GetParent();
    Ref<DraggedBathItem> self(this);
    Master::AddEventTriggerListener(eventTrigger.Get(), EventTriggerType::PointerDown,
                                    [self](PointerEventData& d) {
                                        // isStop is read at each event, so dragging can be
                                        // switched on and off without adding or removing
                                        // listeners.
                                        if (self && !self->isStop) self->OnPointerDown(d);
                                    });
    Master::AddEventTriggerListener(eventTrigger.Get(), EventTriggerType::PointerUp,
                                    [self](PointerEventData& d) {
                                        if (self && !self->isStop) self->OnPointerUp(d);
                                    });
    Master::AddEventTriggerListener(eventTrigger.Get(), EventTriggerType::Drag, [self](PointerEventData& d) {
        if (self && !self->isStop) self->OnPointerDrag(d);
    });
}

void DraggedBathItem::Init(MiniGamePhares* miniGamePhares) {
    pharseController = miniGamePhares;
}

TobbinToolsHost* DraggedBathItem::Host() const {
    // Null when there is no controller or it is not a tools host, which is why callers test the
    // result.
    return dynamic_cast<TobbinToolsHost*>(pharseController.Get());
}

void DraggedBathItem::InitBoundary(Engine::Node* _boundaryHolder) {
    boundaryHolder = _boundaryHolder;
    // A null holder leaves the old edges in place, but OnPointerDrag tests boundaryHolder first
    // and then moves the tool without limits.
    if (_boundaryHolder) playerBoundary = Boundary::FromHolder(_boundaryHolder);
}

void DraggedBathItem::SetAbleClick(bool value) {
    if (eventTrigger) eventTrigger->SetEnabled(value);
    if (clickBtn) clickBtn->interactable = value;
}

void DraggedBathItem::InitClean() {
    isStop = false;
    // While the tool can be dragged its button is off, so a drag does not also count as a click;
    // StopClean reverses both.
    if (clickBtn) clickBtn->interactable = false;
}

void DraggedBathItem::StopClean() {
    isStop = true;
    if (clickBtn) clickBtn->interactable = true;
}

void DraggedBathItem::Return() {
    Engine::Node* node = GetNode();
    if (lastparent) node->SetParent(lastparent.Get());
    // Pointer events and clicks are both off for the trip home, so a drag cannot pull against the
    // tween. Its completion enables them again and sets isStop, leaving the tool clickable but not
    // draggable.
    SetAbleClick(false);
    Ref<DraggedBathItem> self(this);
    Engine::Tweens::Kill(node);
    Engine::NodeTweens::Move(node, {0, 0, 0}, kReturnSeconds).OnComplete([self] {
        if (!self) return;
        self->SetAbleClick(true);
        self->StopClean();
    });
}

void DraggedBathItem::OnPointerDown(PointerEventData& data) {
    const Engine::Vec3 finger = Engine::Camera::ScreenToWorld(data.position);
    const Engine::Vec3 at = GetNode()->Position();
    // Keeps the grip point: a tool at x 3 touched at 2.5 stores 0.5, so a finger at 4 puts it at
    // 4.5 instead of making it jump to the finger.
    deltaVt = {at.x - finger.x, at.y - finger.y, 0};
}

void DraggedBathItem::OnPointerDrag(PointerEventData& data) {
    const Engine::Vec3 finger = Engine::Camera::ScreenToWorld(data.position);
    float x = finger.x + deltaVt.x, y = finger.y + deltaVt.y;
    if (boundaryHolder) {
        // Each axis is limited on its own, so a tool held against one edge still slides along it:
        // with Left at -2, an x of -2.7 becomes -2 while y follows the finger.
        if (x < playerBoundary.Left)
            x = playerBoundary.Left;
        else if (x > playerBoundary.Right)
            x = playerBoundary.Right;
        if (y < playerBoundary.Down)
            y = playerBoundary.Down;
        else if (y > playerBoundary.Up)
            y = playerBoundary.Up;
    }
    GetNode()->SetPosition({x, y, GetNode()->Position().z});
}

void DraggedBathItem::OnPointerUp(PointerEventData& data) {
    data.pointerDrag = nullptr;
    data.pointerPress = nullptr;
    data.pointerEnter = nullptr;
}

// ---- the puff

void HeadItems::OnPointerDrag(PointerEventData& data) {
    // The move comes first, so the listener measures the puff at its new position.
    DraggedBathItem::OnPointerDrag(data);
    if (OnDragTrigger) OnDragTrigger(this);
}

void HeadItems::OnCall(Engine::Action<> onComplete) {
    if (!clicked) return;
    if (onComplete) onComplete();
    if (TobbinToolsHost* host = Host()) host->CallHeadClean(this);
}

void HeadItems::OnHide(Engine::Action<> onComplete) {
    if (!clicked) return;
    if (onComplete) onComplete();
    // Dropped before the host is told and the puff travels home, so no further drag is reported to
    // the old listener.
    OnDragTrigger = nullptr;
    if (TobbinToolsHost* host = Host()) host->StopHeadClean();
    Return();
}

// ---- the back scrubber

void BackCleanItems::OnCall(Engine::Action<> onComplete) {
    if (!clicked) return;
    if (onComplete) onComplete();
    if (TobbinToolsHost* host = Host()) host->CallBackClean(this);
}

void BackCleanItems::OnHide(Engine::Action<> onComplete) {
    if (!clicked) return;
    // The caller's callback runs first, then the host ends the back cleaning, and the trip home
    // starts last without being waited for.
    if (onComplete) onComplete();
    if (TobbinToolsHost* host = Host()) host->StopBackClean();
    Return();
}

// ---- the belly scrubber

void BellyCleanItems::Init(MiniGamePhares* miniGamePhares) {
    pharseController = miniGamePhares;
}

void BellyCleanItems::OnCall(Engine::Action<>) {
    if (!clicked) return;
    // The callback parameter is unnamed and is not run; the host's belly state is the only effect.
    if (auto* host = dynamic_cast<TobbinToolsHost*>(pharseController.Get())) host->InitBellyState();
}

void BellyCleanItems::OnHide(Engine::Action<>) {}

// ---- the bubble wand

void BubbleBlow::Init(MiniGamePhares* miniGamePhares) {
    pharseController = miniGamePhares;
}

void BubbleBlow::OnCall(Engine::Action<> onComplete) {
    if (!clicked) return;
    // The button stays off while the wand grows, and comes back just before the host is asked for
    // bubbles.
    if (clickBtn) clickBtn->interactable = false;
    Ref<BubbleBlow> self(this);
    move_.Kill();
    move_ = Engine::NodeTweens::Scale(GetNode(), 1.2f, kGrowSeconds).OnComplete([self, onComplete] {
        if (!self) return;
        if (onComplete) onComplete();
        if (self->clickBtn) self->clickBtn->interactable = true;
        if (auto* host = dynamic_cast<TobbinToolsHost*>(self->pharseController.Get())) host->CallBubble();
    });
}

void BubbleBlow::OnHide(Engine::Action<> onComplete) {
    if (!clicked) return;
    if (clickBtn) clickBtn->interactable = false;
    // Put away before it had grown: its pending step goes with the grow.
    move_.Kill();
    // The host is told as the shrinking starts, whereas OnCall tells it only once the growing has
    // ended.
    if (auto* host = dynamic_cast<TobbinToolsHost*>(pharseController.Get())) host->ReturnBubble();
    Ref<BubbleBlow> self(this);
    // The shrink starts from the size reached: a wand stopped at 1.1 goes from there to 1.0. The
    // button works again before onComplete runs.
    move_ = Engine::NodeTweens::Scale(GetNode(), 1.0f, kGrowSeconds).OnComplete([self, onComplete] {
        if (!self) return;
        if (self->clickBtn) self->clickBtn->interactable = true;
        if (onComplete) onComplete();
    });
}
