/*
 * Lets one garment be dragged, clicked and animated through the steps of the laundry. Base
 * listeners on the event trigger handle grabbing, following and letting go, and each Init...State
 * method adds or swaps the listeners that tell its step about picks and drops. Listener ids are
 * kept in fields so that a state can take its own off again, with 0 meaning none. InitClothes
 * supplies the skeleton the animation methods play; before it succeeds, they have no controller
 * from here to work with.
 */
#include "game/minigames/laundry/ClothesWash.h"

#include "engine/core/Node.h"
#include "engine/platform/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/Callback.h"
#include "game/framework/CoroutineManager.h"
#include "game/framework/Master.h"
#include "game/minigames/laundry/LaundryAudio.h"
#include "game/minigames/laundry/WashClothesController.h"

using Engine::PointerEventData;
using Veko::Common::Master;

Engine::RectTransform* ClothesWash::RectTrans() const {
    return Engine::RectTransform::Of(GetNode());
}

uint64_t ClothesWash::Listen(Type type, void (ClothesWash::*handler)(PointerEventData&)) {
    // The trigger may outlive the garment: its listeners hold the garment weakly.
    Engine::Ref<ClothesWash> self(this);
    return Master::AddEventTriggerListener(eventTrigger.Get(), type, [self, handler](PointerEventData& data) {
        if (self) (self.Get()->*handler)(data);
    });
}

uint64_t ClothesWash::Listen(Type type, Engine::Action<> reaction) {
    // The reactions passed in capture `this` directly, so they are bound to the garment's lifetime
    // before the trigger gets them.
    return Master::AddEventTriggerListener(
        eventTrigger.Get(), type,
        [reaction = Veko::BindToLifetime(this, std::move(reaction))](PointerEventData&) { reaction(); });
}

void ClothesWash::Unlisten(Type type, uint64_t& id) {
    // An id of 0 is skipped, and the id is zeroed afterwards, so calling this twice for one
    // listener is harmless.
    if (id != 0) Master::RemoveEventTriggerListener(eventTrigger.Get(), type, id);
    id = 0;
}

void ClothesWash::AddBaseListeners() {
    downListener_ = Listen(Type::PointerDown, &ClothesWash::OnPointerDown);
    upListener_ = Listen(Type::PointerUp, &ClothesWash::OnPointerUp);
    dragListener_ = Listen(Type::Drag, &ClothesWash::OnPointerDrag);
}

void ClothesWash::Awake() {
    AddBaseListeners();
}

void ClothesWash::InitClothes(int Id) {
    thisID = Id;
    WashClothesController* game = WashClothesController::Instance();
    const ClothesDataSO* data = game ? game->DataSO().get() : nullptr;
    // Valid ids run from 0 to the list size minus 1: with five garments, 0 to 4. For others the
    // error is logged and no copy is made, though thisID already holds the number.
    if (data == nullptr || Id < 0 || static_cast<size_t>(Id) >= data->WashObjects.size()) {
        Engine::Log::Error(Engine::Format("ClothesWash: no garment {0} in the laundry data", Id));
        return;
    }
    Engine::Node* copy =
        Engine::Resources::Instantiate(data->WashObjects[static_cast<size_t>(Id)], GetNode());
    if (copy == nullptr) return;
    copy->SetAsFirstSibling();
    controller = copy->GetComponent<Veko::Animation::AnimationSkeletonController>();
    if (controller) controller->InitValue();
    // The garment's dirt is expected under the copy's last child: with three children, index 2.
    // Adding a child after it would make HideDirty hide the wrong node. With no children the
    // holder is null and HideDirty does nothing.
    dirtyHolder = copy->ChildCount() > 0 ? copy->GetChild(copy->ChildCount() - 1) : nullptr;
}

void ClothesWash::InitDropState() {
    // The drop reaction and the pick reaction of one release: the drop takes the state's listener off,
    // and the pick reaction (the pop, then the phase's pick) still runs after it in the same release.
    stateUp_ = Listen(Type::PointerUp, [this] {
        // The step's callbacks are looked up at the release, so they may be assigned after this
        // method has been called.
        if (DropState_DropTrigger) DropState_DropTrigger();
        Unlisten(Type::PointerUp, stateUp_);
        Laundry::Play(SoundName::PopUp);
        if (DropState_PickTrigger) DropState_PickTrigger();
    });
}

void ClothesWash::InitChangeState() {
    stateUp_ = Listen(Type::PointerUp, [this] {
        if (ChangeState_DropTrigger) ChangeState_DropTrigger(this);
        // The first release takes off both listeners of this state, so it reports one drop. The
        // base listeners stay, and the garment can still be dragged.
        Unlisten(Type::PointerUp, stateUp_);
        Unlisten(Type::PointerDown, stateDown_);
    });
    stateDown_ = Listen(Type::PointerDown, [this] {
        Laundry::Play(SoundName::PopUp);
        if (ChangeState_PickTrigger) ChangeState_PickTrigger(this);
    });
}

void ClothesWash::InitSqueezeState() {
    // Removing the press and drag listeners pins the garment in place for squeezing. It also
    // removes those whose ids are stored, so the ids are zeroed to match. Release listeners are
    // left alone.
    Master::RemoveAllEventTriggerListener(eventTrigger.Get(), Type::PointerDown);
    Master::RemoveAllEventTriggerListener(eventTrigger.Get(), Type::Drag);
    downListener_ = dragListener_ = 0;
    stateDown_ = 0;
    clickListener_ = Listen(Type::PointerClick, &ClothesWash::OnPointerClick);
}

void ClothesWash::InitDryState() {
    // Everything is wiped before the base listeners are added again; otherwise the ones from Awake
    // would remain and each press, drag or release would be handled twice.
    for (Type t : {Type::PointerDown, Type::Drag, Type::PointerUp, Type::PointerClick})
        Master::RemoveAllEventTriggerListener(eventTrigger.Get(), t);
    stateUp_ = stateDown_ = clickListener_ = 0;
    AddBaseListeners();
    // Unlike the earlier states, this listener is not removed after a drop, so a garment can be
    // picked up and dropped again and again.
    stateUp_ = Listen(Type::PointerUp, [this] {
        if (DryState_DropTrigger) DryState_DropTrigger(this);
    });
    stateDown_ = Listen(Type::PointerDown, [this] {
        Laundry::Play(SoundName::PopUp);
        if (DryState_PickTrigger) DryState_PickTrigger(this);
    });
    // Remembers the parent at this moment as the place Return goes back to, so the garment must
    // already hang where it belongs when the state starts.
    lastParent = GetNode()->GetParent();
}

void ClothesWash::OnPointerClick(PointerEventData&) {
    if (SqueezeState_DropTrigger) SqueezeState_DropTrigger(this);
    // One click is reported per InitSqueezeState; another needs that method to be called again.
    Unlisten(Type::PointerClick, clickListener_);
}

void ClothesWash::OnPointerDown(PointerEventData& data) {
    // Keeps the offset between garment and pointer from the press, which the drag handler then
    // uses to follow the pointer.
    deltaVt = DragObject::GrabOffset(GetNode(), data);
}

void ClothesWash::OnPointerDrag(PointerEventData& data) {
    DragObject::Follow(GetNode(), deltaVt, boundaryHolder ? &playerBoundary : nullptr, data);
}

void ClothesWash::OnPointerUp(PointerEventData& data) {
    DragObject::LetGo(data);
}

void ClothesWash::PlayLoop(const SkeletonAnim& anim) {
    if (controller) controller->PlayAnimation(anim, true);
}

void ClothesWash::PlayIdleClean() {
    PlayLoop(dryIdleAnim);
}
void ClothesWash::PlayIldeWet() {
    PlayLoop(wetIdleAnim);
}
void ClothesWash::PlayIdleNhau() {
    PlayLoop(gapIdleAnim);
}

void ClothesWash::PlaySqueeze(Engine::Action<> onComplete) {
    if (!controller) return;
    Engine::Ref<ClothesWash> self(this);
    controller->PlayAnimation(vatAnim, false, false, [self, onComplete] {
        if (!self) return;
        // The idle loop waits for the end of the frame in which the squeeze finishes, and
        // onComplete follows the loop's start, so an animation it plays is not overwritten.
        // Without a controller onComplete is not called.
        CoroutineManager::StartNewDelayEndFrame(self.Get(), [self, onComplete] {
            if (!self) return;
            self->PlayLoop(self->vatIdleAnim);
            if (onComplete) onComplete();
        });
    });
}

void ClothesWash::PlayWetToDry() {
    if (!controller) return;
    Engine::Ref<ClothesWash> self(this);
    controller->PlayAnimation(wetToDryAnim, false, false, [self] {
        if (!self) return;
        self->PlayLoop(self->nhauIdleAnim);
        // nhauIdleAnim is a short bridge: it loops for 0.2 s and dryIdleAnim then replaces it.
        CoroutineManager::StartNewDelayTime(0.2f, self.Get(), [self] {
            if (self) self->PlayLoop(self->dryIdleAnim);
        });
    });
}

void ClothesWash::HideDirty() {
    if (dirtyHolder) dirtyHolder->SetActive(false);
}

void ClothesWash::SetInteractAble(bool value) {
    if (eventTrigger) eventTrigger->SetEnabled(value);
}

void ClothesWash::InitBoundary(Engine::Node* _boundaryHolder) {
    // The drag handler checks this holder, so a null one means that later drags are given no
    // boundary.
    boundaryHolder = _boundaryHolder;
    playerBoundary = Boundary::FromHolder(_boundaryHolder);
}

void ClothesWash::Return() {
    if (!lastParent) return;
    // The local transform is kept on reparenting and the position then zeroed, so the garment
    // lands on its parent's origin wherever it was dropped. Without a remembered parent it stays
    // where it is.
    GetNode()->SetParent(lastParent.Get(), false);
    GetNode()->SetLocalPosition({0, 0, 0});
}
