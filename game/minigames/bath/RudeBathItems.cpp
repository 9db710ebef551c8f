/*
 * Turns touches on the bath's items into calls on the phase controller, and puts the items back on
 * their shelves. Pointer events reach virtual handlers through listeners set in
 * RudeDraggedItem::Awake; the handlers drag the item and report a tap through OnClick. OnCall and
 * OnHide do nothing unless clicked is set; they notify the phase, and for the toys and the puff
 * OnHide also sends the item home. The toys share isStop, which decides with isPlayState whether a
 * touch drags them or plays with them.
 */
#include "game/minigames/bath/RudeBathItems.h"

#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "game/framework/CoroutineManager.h"
#include "game/framework/Master.h"
#include "game/minigames/bath/BathGame_RudePharse_Controller.h"
#include "game/toolkit/TweenPresets.h"

using Engine::EventTriggerType;
using Engine::PointerEventData;
using Engine::Ref;
using Veko::Common::Master;

// ---- what the dragged items share

void RudeDraggedItem::Awake() {
    BathItem::Awake();
    // The shelf has to be noted before anything reparents the item, as each way home goes through
    // lastparent.
    lastparent = GetNode()->GetParent();
    Engine::EventTrigger* trigger = eventTrigger.Get();
    // The listeners hold a Ref and test it, so an event after the item is destroyed does nothing.
    // They call virtual methods, so a subclass's guards apply without registering again.
    Ref<RudeDraggedItem> self(this);
    if (HasPlayTap())
        Master::AddEventTriggerListener(trigger, EventTriggerType::PointerClick, [self](PointerEventData&) {
            if (self) self->OnPlayTap();
        });
    Master::AddEventTriggerListener(trigger, EventTriggerType::PointerDown, [self](PointerEventData& d) {
        if (self) self->OnPointerDown(d);
    });
    Master::AddEventTriggerListener(trigger, EventTriggerType::PointerUp, [self](PointerEventData& d) {
        if (self) self->OnPointerUp(d);
    });
    Master::AddEventTriggerListener(trigger, EventTriggerType::Drag, [self](PointerEventData& d) {
        if (self) self->OnPointerDrag(d);
    });
}

void RudeDraggedItem::InitBoundary(Engine::Node* _boundaryHolder) {
    boundaryHolder = _boundaryHolder;
    // The limits are read once, here; markers moved later need another call. A null holder leaves
    // the old limits in place but unused, since dragging then passes no boundary.
    if (_boundaryHolder) playerBoundary = Boundary::FromHolder(_boundaryHolder);
}

void RudeDraggedItem::OnPointerDown(PointerEventData& data) {
    deltaVt = DragObject::GrabOffset(GetNode(), data);
}

void RudeDraggedItem::OnPointerDrag(PointerEventData& data) {
    DragObject::Follow(GetNode(), deltaVt, boundaryHolder ? &playerBoundary : nullptr, data);
}

void RudeDraggedItem::OnPointerUp(PointerEventData& data) {
    DragObject::LetGo(data);
}

// Null when no phase is set or it is of another class, so callers test the result before use.
BathGame_RudePharse_Controller* RudeDraggedItem::Phase() const {
    return dynamic_cast<BathGame_RudePharse_Controller*>(pharseController.Get());
}

void RudeDraggedItem::BackOnShelf() {
    Engine::Node* node = GetNode();
    // Motions die first, or one still running could move the item off the shelf again. The parent
    // comes before the local values because those are relative to it.
    Engine::Tweens::Kill(node);
    if (lastparent) node->SetParent(lastparent.Get());
    node->SetLocalScale({1, 1, 1});
    node->SetLocalPosition({0, 0, 0});
    node->SetLocalEulerAngles({0, 0, 0});  // upright again, however her hand held it
}

void RudeToyItem::SetAbleClick(bool value) {
    if (clickBtn) clickBtn->interactable = value;
    isStop = !value;
}

// Differs from SetAbleClick only in the button: true gives isStop false in both, but here the
// button goes off instead of on. With false the button is on and isStop is true, the resting state
// of a toy.
void RudeToyItem::SetPlayAble(bool value) {
    if (clickBtn) clickBtn->interactable = !value;
    isStop = !value;
}

// ---- the ball

void BallItems::Init(MiniGamePhares* miniGamePhares) {
    RudeToyItem::Init(miniGamePhares);
    SetAbleWater(false);
}

void BallItems::SetAbleWater(bool value) {
    for (const Ref<RudeWaterAnim>& w : {water, water2})
        if (w) w->GetNode()->SetActive(value);
}

void BallItems::OnCall(Engine::Action<> onComplete) {
    if (!clicked) return;
    if (onComplete) onComplete();
    // The phase is told after onComplete, so whatever onComplete changes is already in place when
    // the ball is called.
    if (auto* phase = Phase()) phase->CallBall(this);
}

void BallItems::OnHide(Engine::Action<> onComplete) {
    if (!clicked) return;
    if (onComplete) onComplete();
    // The phase lets go of the ball first; Return then has the last word on its parent, position
    // and button.
    if (auto* phase = Phase()) phase->StopCallBall();
    Return();
}

void BallItems::Return() {
    BackOnShelf();
    SetPlayAble(false);
    SetAbleWater(false);
}

void BallItems::OnPointerDown(PointerEventData& data) {
    // The ball has no isPlayState: isStop alone opens dragging, so SetPlayAble(true) closes it and
    // Return opens it again.
    if (isStop) RudeToyItem::OnPointerDown(data);
}

void BallItems::OnPointerDrag(PointerEventData& data) {
    if (isStop) RudeToyItem::OnPointerDrag(data);
}

void BallItems::OnPointerUp(PointerEventData& data) {
    if (!isStop) return;
    OnClick();
    RudeToyItem::OnPointerUp(data);
}

void BallItems::OnDisable() {
    StopAllRoutines();
}

// ---- the duck

void DuckItems::Init(MiniGamePhares* miniGamePhares) {
    RudeToyItem::Init(miniGamePhares);
    SetAbleWater(false);
}

void DuckItems::SetAbleWater(bool value) {
    for (const Ref<RudeWaterAnim>& w : {water, water2})
        if (w) w->GetNode()->SetActive(value);
}

void DuckItems::OnCall(Engine::Action<> onComplete) {
    if (!clicked) return;
    if (onComplete) onComplete();
    // Set before the phase is called, so the drag handlers already refuse touches while the phase
    // takes the duck over.
    isPlayState = true;
    if (auto* phase = Phase()) phase->CallDuck(this);
}

void DuckItems::OnHide(Engine::Action<> onComplete) {
    if (!clicked) return;
    if (onComplete) onComplete();
    if (auto* phase = Phase()) phase->StopDuck(this);
    Return();
    // Cleared last, so the duck can be dragged again only once it is back on its shelf.
    isPlayState = false;
}

void DuckItems::Return() {
    // Otherwise a landing cut short would wake up to 0.3 s later, change the water and run its
    // onComplete for a duck already on the shelf. Stopped here, that onComplete does not run.
    StopAllRoutines();  // a landing still splashing
    BackOnShelf();
    SetPlayAble(false);
    SetAbleWater(false);
}

void DuckItems::PlayLandOnWater(Engine::Action<> onComplete) {
    // The water nodes are switched on before they are given an animation. Both start blank, and
    // the splash follows from the routine after the end of the frame.
    SetAbleWater(true);
    for (const Ref<RudeWaterAnim>& w : {water, water2})
        if (w) w->PlayNoneAnim();
    StartRoutine(LandOnWater(this, std::move(onComplete)));
}

// Static, with a Ref in place of this, because the duck may be destroyed during either wait; self
// is tested again after each one. onComplete is skipped in that case.
Engine::Routine DuckItems::LandOnWater(Ref<DuckItems> self, Engine::Action<> onComplete) {
    co_await Engine::EndOfFrame();
    if (!self) co_return;
    if (self->water) self->water->PlayOpen();
    co_await Engine::Seconds(kSplashSeconds);
    if (!self) co_return;
    if (self->water) self->water->PlayNoneAnim();
    if (self->water2) self->water2->PlayIldeAnim();
    if (onComplete) onComplete();
}

// The two waters work as a pair: while one shows its animation the other is blank.
// StopCallWaterMove swaps them back.
void DuckItems::CallWaterMove() {
    if (water2) water2->PlayNoneAnim();
    if (water) water->PlayOpen();
}

void DuckItems::StopCallWaterMove() {
    if (water2) water2->PlayIldeAnim();
    if (water) water->PlayNoneAnim();
}

void DuckItems::OnPlayTap() {
    // The click listener also fires for a duck at rest, where isStop is true; only a duck in play
    // passes the tap on.
    if (isStop) return;
    if (auto* phase = Phase()) phase->CLickDuck(this);
}

void DuckItems::OnPointerDown(PointerEventData& data) {
    if (!isPlayState) RudeToyItem::OnPointerDown(data);
}

void DuckItems::OnPointerDrag(PointerEventData& data) {
    if (!isPlayState) RudeToyItem::OnPointerDrag(data);
}

void DuckItems::OnPointerUp(PointerEventData& data) {
    if (isPlayState) return;
    OnClick();
    RudeToyItem::OnPointerUp(data);
}

// ---- the bubble wand

void RudeBubbleItems::OnCall(Engine::Action<> onComplete) {
    if (!clicked) return;
    if (onComplete) onComplete();
    isPlayState = true;
    if (auto* phase = Phase()) phase->CallBubble(this);
}

void RudeBubbleItems::OnHide(Engine::Action<> onComplete) {
    if (!clicked) return;
    if (onComplete) onComplete();
    // Unlike the duck, the wand goes home before the phase hears of it, so StopCallBubble finds it
    // on the shelf with isStop set.
    Return();
    isPlayState = false;
    if (auto* phase = Phase()) phase->StopCallBubble(this);
}

void RudeBubbleItems::Return() {
    // The particles are stopped here so that a wand put away while blowing does not go on blowing
    // from the shelf.
    if (bubble) bubble->Stop();
    BackOnShelf();
    SetPlayAble(false);
}

void RudeBubbleItems::OnPlayTap() {
    if (isStop) return;
    if (auto* phase = Phase()) phase->OnBubbleClick();
    if (bubble) bubble->Play();
}

void RudeBubbleItems::OnPointerDown(PointerEventData& data) {
    if (!isPlayState) RudeToyItem::OnPointerDown(data);
}

void RudeBubbleItems::OnPointerDrag(PointerEventData& data) {
    if (!isPlayState) RudeToyItem::OnPointerDrag(data);
}

void RudeBubbleItems::OnPointerUp(PointerEventData& data) {
    if (isPlayState) return;
    OnClick();
    RudeToyItem::OnPointerUp(data);
}

// ---- the hair puff

void RudeHeadItems::Awake() {
    // The base notes the shelf and adds the listeners first. The button starts off because the
    // puff is picked up by a press, not by a button tap.
    RudeDraggedItem::Awake();
    starPos = GetNode()->Position();
    isStop = false;
    if (clickBtn) clickBtn->interactable = false;
}

void RudeHeadItems::OnCall(Engine::Action<> onComplete) {
    if (!clicked) return;
    if (onComplete) onComplete();
    if (auto* phase = Phase()) phase->CallHeadClean(this);
}

void RudeHeadItems::OnHide(Engine::Action<> onComplete) {
    if (!clicked) return;
    if (onComplete) onComplete();
    // Dropped before the phase is told, so no later drag reports to a wash that has ended.
    OnDragTrigger = nullptr;
    if (auto* phase = Phase()) phase->StopHeadClean(this);
    Return();
}

void RudeHeadItems::SetAbleClick(bool value) {
    if (eventTrigger) eventTrigger->SetEnabled(value);
    if (clickBtn) clickBtn->interactable = value;
}

void RudeHeadItems::InitClean() {
    isStop = false;
    if (clickBtn) clickBtn->interactable = false;
}

void RudeHeadItems::StopClean() {
    isStop = true;
    if (clickBtn) clickBtn->interactable = true;
}

void RudeHeadItems::Return() {
    Engine::Node* node = GetNode();
    Engine::Tweens::Kill(node);
    if (lastparent) node->SetParent(lastparent.Get());
    // Turning the trigger off as well as the button keeps the puff from being grabbed in
    // mid-slide; both return when the slide completes. isStop is not touched here.
    SetAbleClick(false);
    Ref<RudeHeadItems> self(this);
    Engine::NodeTweens::Move(node, {0, 0, 0}, kReturnSeconds).OnComplete([self] {
        if (self) self->SetAbleClick(true);
    });
}

void RudeHeadItems::OnPointerDown(PointerEventData& data) {
    if (isStop) return;
    inBoundary_ = false;
    // The grab offset is measured before OnClick, while the puff still lies where it was pressed.
    // Clearing inBoundary_ gives each press its own free stretch.
    RudeDraggedItem::OnPointerDown(data);
    OnClick();
}

void RudeHeadItems::OnPointerDrag(PointerEventData& data) {
    if (isStop) return;
    // Clamping from the start would make the puff jump from the shelf to the hair. With limits of
    // -2 to 2 across and 1 to 3 up, it moves freely at (-5, 0), is caught at (-1.5, 2), and from
    // the next drag on stays inside. Without a holder the flag sets at once and the base still
    // drags freely.
    if (!inBoundary_) {
        DragObject::Follow(GetNode(), deltaVt, nullptr, data);
        const Engine::Vec3 at = GetNode()->Position();
        inBoundary_ = !boundaryHolder || (at.x >= playerBoundary.Left && at.x <= playerBoundary.Right &&
                                          at.y >= playerBoundary.Down && at.y <= playerBoundary.Up);
    } else {
        RudeDraggedItem::OnPointerDrag(data);
    }
    // Runs after the move, so the listener reads the puff's new position.
    if (OnDragTrigger) OnDragTrigger(this);
}

void RudeHeadItems::OnPointerUp(PointerEventData& data) {
    if (isStop) return;
    // Letting go puts the puff away instead of tapping it: OnClick already ran on the press.
    OnHide();
    RudeDraggedItem::OnPointerUp(data);
}

// ---- the bath bomb

void BathBomItems::Init(MiniGamePhares* miniGamePhares) {
    RudeDraggedItem::Init(miniGamePhares);
    if (water) water->SetActive(false);
}

void BathBomItems::OnCall(Engine::Action<> onComplete) {
    if (!clicked) return;
    if (onComplete) onComplete();
    if (auto* phase = Phase()) phase->InitBathBoom(this);
}

// Does not send the bomb home; JumpTo does that itself once the bomb has sunk.
void BathBomItems::OnHide(Engine::Action<> onComplete) {
    if (clicked && onComplete) onComplete();
}

void BathBomItems::ChangeCurBomImg(Engine::SpritePtr sprite) {
    if (curImg) curImg->sprite = std::move(sprite);
}

void BathBomItems::ChangeJumpTrans(Engine::SpritePtr sprite) {
    if (jumpTrans) jumpTrans->sprite = std::move(sprite);
}

void BathBomItems::JumpTo(Engine::Vec3 pos, Engine::Node* jumHolder, Engine::Action<> onComplete) {
    Engine::Node* node = GetNode();
    if (jumHolder != nullptr) node->SetParent(jumHolder);
    // Old motions are killed before the new ones start, as a later kill would take these too. The
    // shrink and the hop then run side by side.
    Engine::Tweens::Kill(node);
    Engine::NodeTweens::Scale(node, 0.8f, kShrinkSeconds);
    Ref<BathBomItems> self(this);
    Veko::Common::TweenPresets::Instance()->JumpTo(node, pos).OnComplete([self, onComplete] {
        if (!self) return;
        if (self->jumpTrans && self->curImg) self->jumpTrans->sprite = self->curImg->sprite;
        if (self->water) self->water->SetActive(true);
        // Sinks from the hop's 0.8 to 0; Return then restores scale 1 on the shelf. onComplete
        // comes last, with the splash hidden, and is skipped if the bomb is destroyed on the way.
        Engine::NodeTweens::Scale(self->GetNode(), 0.0f, kSinkSeconds).OnComplete([self, onComplete] {
            if (!self) return;
            self->Return();
            if (self->water) self->water->SetActive(false);
            if (onComplete) onComplete();
        });
    });
}

void BathBomItems::OnPointerUp(PointerEventData& data) {
    OnClick();
    RudeDraggedItem::OnPointerUp(data);
}

void BathBomItems::Return() {
    BackOnShelf();
}

void BathBomItems::OnDestroy() {
    // The picture is a tween target of its own, so killing the node's motions does not reach those
    // set on it.
    if (jumpTrans) Engine::Tweens::Kill(jumpTrans.Get());
}

// ---- the legs item

void RudeFootitems::OnCall(Engine::Action<>) {
    if (!clicked) return;
    if (auto* phase = dynamic_cast<BathGame_RudePharse_Controller*>(pharseController.Get()))
        phase->InitFootState();
}

void RudeFootitems::OnHide(Engine::Action<>) {}
