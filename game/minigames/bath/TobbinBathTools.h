// Tobbin's four bath tools: the bath puff for his head, the back scrubber, the belly scrubber and the
// bubble wand. Each is a BathItem; the puff and the scrubber are dragged while in use (within their
// holder's limits) and slide back to the shelf when put away. TobbinToolsHost is what a tool asks of
// the phase that uses it.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"
#include "engine/tween/Tween.h"
#include "game/minigames/bath/BathItem.h"
#include "game/shell/Panel.h"
#include "game/toolkit/DragObject.h"

class HeadItems;
class BackCleanItems;

// The phase's side of the tools.
class TobbinToolsHost {
public:
    virtual ~TobbinToolsHost() = default;
    virtual void CallHeadClean(HeadItems* items) = 0;
    virtual void StopHeadClean() = 0;
    virtual void CallBackClean(BackCleanItems* items) = 0;
    virtual void StopBackClean() = 0;
    virtual void InitBellyState() = 0;
    virtual void CallBubble() = 0;
    virtual void ReturnBubble() = 0;
};

// What the puff and the scrubber share: dragging by the finger with the grab offset kept, clamped to the
// boundary when a holder is set, only while cleaning (isStop clear).
class DraggedBathItem : public BathItem {
public:
    static constexpr float kReturnSeconds = 0.3f;

    Engine::Ref<Engine::EventTrigger> eventTrigger;
    Boundary playerBoundary;
    Engine::Vec3 starPos;  // world position at creation
    Engine::Vec3 deltaVt;  // grab offset, z 0
    Engine::Ref<Engine::Node> boundaryHolder;
    Engine::Ref<MiniGamePhares> pharseController;
    bool isStop = true;
    Engine::Ref<Engine::Node> lastparent;  // the shelf

    void Init(MiniGamePhares* miniGamePhares) override;
    void InitBoundary(Engine::Node* _boundaryHolder);
    // The trigger and the button together.
    void SetAbleClick(bool value);
    void InitClean();  // dragging on; the button takes no taps
    void StopClean();  // dragging off; the button takes taps
    // Back under the shelf, sliding to its place there (0.3 s), then tappable again.
    void Return();

protected:
    void Awake() override;
    TobbinToolsHost* Host() const;
    virtual void OnPointerDown(Engine::PointerEventData& data);
    virtual void OnPointerDrag(Engine::PointerEventData& data);
    virtual void OnPointerUp(Engine::PointerEventData& data);
};

class HeadItems : public DraggedBathItem {
public:
    Engine::Action<HeadItems*> OnDragTrigger;

    void OnCall(Engine::Action<> onComplete = nullptr) override;
    void OnHide(Engine::Action<> onComplete = nullptr) override;

protected:
    void OnPointerDrag(Engine::PointerEventData& data) override;
};

class BackCleanItems : public DraggedBathItem {
public:
    Engine::Ref<Engine::Node> triggerTrans;  // the scrubbing point: the back's scratch follow point
    Engine::Node* TriggerTrans() const { return triggerTrans.Get(); }

    void OnCall(Engine::Action<> onComplete = nullptr) override;
    void OnHide(Engine::Action<> onComplete = nullptr) override;
};

class BellyCleanItems : public BathItem {
public:
    Engine::Ref<MiniGamePhares> pharseController;

    void Init(MiniGamePhares* miniGamePhares) override;
    void OnCall(Engine::Action<> onComplete = nullptr) override;
    void OnHide(Engine::Action<> onComplete = nullptr) override;
};

class BubbleBlow : public BathItem {
public:
    static constexpr float kGrowSeconds = 0.5f;

    Engine::Ref<MiniGamePhares> pharseController;

    void Init(MiniGamePhares* miniGamePhares) override;
    void OnCall(Engine::Action<> onComplete = nullptr) override;
    void OnHide(Engine::Action<> onComplete = nullptr) override;
    // A grow or shrink still running (the phase drops a pending step when the wand is put away first).
    bool IsMoving() const { return move_.IsActive(); }

private:
    Engine::Tween move_;
};
