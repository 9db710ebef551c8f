/*
 * Lets the player fill a tray course by course, with curTurn as both the course on the shelf and
 * the tray slot being filled. Picking a dish previews it in that slot; a drop outside the slot
 * undoes the preview, while a drop inside sends the dish jumping there, and Landed fills the slot,
 * returns the dish and moves to the next course. InitKhay has to supply the tray before dishes are
 * picked, and OnInit starts the first course. After baseTurn courses OnFinish reports through
 * OnFinishAction.
 */
#include "game/minigames/dining/FoodChooseState.h"

#include "engine/core/Node.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/CoroutineManager.h"
#include "game/minigames/dining/DiningGameManager.h"
#include "game/minigames/dining/MealCommon.h"
#include "game/toolkit/ParticleCall.h"
#include "game/toolkit/TweenPresets.h"

using Engine::Node;
using Engine::Ref;

// ---- the tray

void FoodKhay::Start() {
    for (const Ref<FoodFeedItems>& slot : feedItems) {
        if (!slot) continue;
        slot->SetOwner(ownerName);
        slot->GetNode()->SetActive(false);
    }
}

// The per-turn methods all look up their slot here, so a turn out of range or an empty entry gives
// null and they change nothing.
FoodFeedItems* FoodKhay::Slot(int turn) const {
    if (turn < 0 || static_cast<size_t>(turn) >= feedItems.size()) return nullptr;
    return feedItems[static_cast<size_t>(turn)].Get();
}

void FoodKhay::SetItemsPickAble(bool value) {
    for (const Ref<FoodFeedItems>& slot : feedItems) {
        if (slot) slot->SetAble(value);
    }
}

void FoodKhay::ResigerDropAction(Engine::Action<FoodFeedItems*> action) {
    for (const Ref<FoodFeedItems>& slot : feedItems) {
        if (slot) slot->OnDrop = action;
    }
}

void FoodKhay::ResigerPickAction(Engine::Action<FoodFeedItems*> action) {
    for (const Ref<FoodFeedItems>& slot : feedItems) {
        if (slot) slot->OnPick = action;
    }
}

void FoodKhay::PreInitFood(int turn, const FoodSprite& foodSprite) {
    FoodFeedItems* slot = Slot(turn);
    if (slot == nullptr) return;
    // Start hid the slot, so the preview has to show it. InitFood doesn't, and relies on this
    // having run.
    slot->GetNode()->SetActive(true);
    slot->PreInit(foodSprite.MainLayer);
}

void FoodKhay::InitFood(int turn, const FoodSprite& foodSprite) {
    if (FoodFeedItems* slot = Slot(turn)) slot->Init(foodSprite.MainLayer);
}

void FoodKhay::StopPreInit(int turn) {
    if (FoodFeedItems* slot = Slot(turn)) slot->GetNode()->SetActive(false);
}

Veko::ActionLib::RectDetection FoodKhay::GetCurRect(int turn) const {
    FoodFeedItems* slot = Slot(turn);
    return DiningMeal::AreaOf(slot != nullptr ? slot->FoodRectTransform() : nullptr);
}

Node* FoodKhay::GetCurHolder(int turn) const {
    FoodFeedItems* slot = Slot(turn);
    return slot != nullptr ? slot->GetNode() : nullptr;
}

void FoodKhay::RemovedFood(FoodFeedItems* food) {
    for (auto it = feedItems.begin(); it != feedItems.end(); ++it) {
        if (it->Get() != food || food == nullptr) continue;
        // Later slots move down: with three slots, removing the first makes the old slot 1 answer
        // to turn 0. The loop must end here, since the erase invalidates its iterator.
        feedItems.erase(it);
        food->GetNode()->SetActive(false);
        return;
    }
}

// ---- a dish on the shelf

void FoodChooseItems::Start() {
    DragObject::Start();
    // The home on the shelf, kept because OnFoodPick moves the dish to another parent.
    lastParent = GetNode()->GetParent();
}

void FoodChooseItems::Init(int id, const std::vector<FoodSprite>& sprites) {
    thisID = id;
    // An id without a picture is still stored and the old picture stays, so users of ThisID check
    // its range again.
    if (id < 0 || static_cast<size_t>(id) >= sprites.size()) return;
    const Engine::SpritePtr& picture = sprites[static_cast<size_t>(id)].MainLayer;
    if (spriteRenderer) spriteRenderer->sprite = picture;
    if (mainImage) {
        mainImage->sprite = picture;
        // After the sprite is set, because the native size comes from it.
        mainImage->SetNativeSize();
    }
}

void FoodChooseItems::Return(Engine::Action<> onComplete) {
    (void)onComplete;
    Node* n = GetNode();
    // Back at once, without a tween: the local position is zeroed under the old parent, which puts
    // the dish exactly on its place.
    if (lastParent) n->SetParent(lastParent.Get(), false);
    n->SetLocalPosition({0, 0, 0});
}

void FoodChooseItems::OnPointerDown(Engine::PointerEventData& data) {
    DragObject::OnPointerDown(data);
    if (OnPick) OnPick(this);
}

void FoodChooseItems::OnPointerDrag(Engine::PointerEventData& data) {
    DragObject::OnPointerDrag(data);
}

void FoodChooseItems::OnPointerUp(Engine::PointerEventData& data) {
    // The base class ends its drag first, so the drop handler has the last word on where the dish
    // goes.
    DragObject::OnPointerUp(data);
    if (OnDrop) OnDrop(this);
}

// ---- the close-up

void FoodChooseState::Start() {
    if (darkBg) darkBg->SetActive(false);
    // The frame's last child serves as the cover: drawn over its siblings, it catches the pointer
    // while Block has its raycastTarget on.
    if (rectKhung && rectKhung->ChildCount() > 0)
        blockKhung = rectKhung->GetChild(rectKhung->ChildCount() - 1)->GetComponent<Engine::Image>();
    if (rectKhung) startPos = rectKhung->Position();
    Ref<FoodChooseState> self = this;
    for (const Ref<FoodChooseItems>& item : listChooseItems) {
        if (!item) continue;
        item->OnPick = [self](FoodChooseItems* i) {
            if (self) self->OnFoodPick(i);
        };
        item->OnDrop = [self](FoodChooseItems* i) {
            if (self) self->OnFoodDrop(i);
        };
    }
}

bool FoodChooseState::CanShow(const FoodDataSO& data) const {
    const size_t shelf = listChooseItems.size();
    // Shelf item i shows picture i of the course's list, so with four items each list needs at
    // least four entries. Extra entries are not shown.
    return data.listFood1.size() >= shelf && data.listFood2.size() >= shelf && data.listFood3.size() >= shelf;
}

void FoodChooseState::Block(bool value) {
    if (blockKhung) blockKhung->raycastTarget = value;
}

void FoodChooseState::InitKhay(FoodKhay* khay) {
    if (khay == nullptr) return;
    khay->GetNode()->SetParent(GetNode(), true);
    // The tray's own dishes can't be picked while the shelf is filling it.
    khay->SetItemsPickAble(false);
    foodKhay = khay;
}

void FoodChooseState::OnInit() {
    if (darkBg) darkBg->SetActive(true);
    DiningGameManager* game = DiningGameManager::Instance();
    foodDataSO = game != nullptr ? game->DataSO() : nullptr;
    curTurn = 0;
    InitFood();
    CallKhung();
}

void FoodChooseState::OnFinish() {
    if (darkBg) darkBg->SetActive(false);
    if (OnFinishAction) OnFinishAction();
}

const std::vector<FoodSprite>& FoodChooseState::SetList(int id) const {
    // Static because a reference is returned, which must outlive the call.
    static const std::vector<FoodSprite> none;
    if (!foodDataSO) return none;
    if (id == 0) return foodDataSO->listFood1;
    if (id == 1) return foodDataSO->listFood2;
    return foodDataSO->listFood3;
}

void FoodChooseState::InitFood() {
    listSprite = SetList(curTurn);
    for (size_t i = 0; i < listChooseItems.size(); ++i) {
        if (listChooseItems[i]) listChooseItems[i]->Init(static_cast<int>(i), listSprite);
    }
}

void FoodChooseState::CallKhung() {
    // Dishes can't be grabbed until the shelf has arrived.
    Block(true);
    Ref<FoodChooseState> self = this;
    Engine::ComponentTweens::AnchorPosAxis(Engine::RectTransform::Of(rectKhung.Get()), 0, kShelfInX,
                                           kShelfInTime)
        .OnComplete([self] {
            if (self) self->Block(false);
        });
}

void FoodChooseState::HideKhung() {
    Node* shelf = rectKhung.Get();
    if (shelf == nullptr) return;
    // Both targets are asked because CallKhung tweens the RectTransform and the slide out below
    // tweens the node.
    const bool tweening =
        Engine::Tweens::IsTweening(shelf) || Engine::Tweens::IsTweening(Engine::RectTransform::Of(shelf));
    if (tweening && shelf->Position().x == startPos.x) return;
    Engine::NodeTweens::MoveX(shelf, startPos.x, kShelfOutTime, Engine::Space::World);
}

void FoodChooseState::OnFoodPick(FoodChooseItems* foodChooseItems) {
    Node* dish = foodChooseItems->GetNode();
    dish->SetParent(GetNode(), true);
    // Drawn last, so the dragged dish stays above the other children of this state.
    dish->SetAsLastSibling();
    const int id = foodChooseItems->ThisID();
    if (foodKhay && id >= 0 && static_cast<size_t>(id) < listSprite.size())
        foodKhay->PreInitFood(curTurn, listSprite[static_cast<size_t>(id)]);
}

void FoodChooseState::OnFoodDrop(FoodChooseItems* foodChooseItems) {
    if (!foodKhay) return;
    const Veko::ActionLib::RectDetection area = foodKhay->GetCurRect(curTurn);
    Node* slot = foodKhay->GetCurHolder(curTurn);
    // A miss undoes the pick: the dish goes home and the previewed slot is hidden again, with
    // curTurn unchanged.
    if (slot == nullptr || !area.CheckIn(foodChooseItems->GetNode())) {
        DiningMeal::Play(SoundName::Wrong);
        foodChooseItems->Return();
        foodKhay->StopPreInit(curTurn);
        return;
    }
    foodChooseItems->SetAble(false);
    // Stays on through the jump and the change of course, so no second dish can go for the same
    // slot; CallKhung lifts it once the next shelf is in.
    Block(true);
    Ref<FoodChooseState> self = this;
    Ref<FoodChooseItems> dish = foodChooseItems;
    Veko::Common::TweenPresets::Instance()
        ->JumpTo(foodChooseItems->GetNode(), slot->Position())
        .OnComplete([self, dish] {
            if (self && dish) self->Landed(dish);
        });
}

void FoodChooseState::Landed(Ref<FoodChooseItems> foodChooseItems) {
    foodChooseItems->SetAble(true);
    DiningMeal::Play(SoundName::Correct);
    // Everything that needs the slot just filled has to run before curTurn goes up.
    ParticleCall::Instance()->CallObjectParicle(foodKhay->GetCurHolder(curTurn));
    const int id = foodChooseItems->ThisID();
    if (id >= 0 && static_cast<size_t>(id) < listSprite.size())
        foodKhay->InitFood(curTurn, listSprite[static_cast<size_t>(id)]);
    foodChooseItems->Return();
    ++curTurn;
    HideKhung();
    // With a baseTurn of 3, turns 0, 1 and 2 each fill a slot, and the third landing makes curTurn
    // 3 and ends the choosing.
    if (curTurn >= baseTurn) {
        OnEnd();
        return;
    }
    Ref<FoodChooseState> self = this;
    // The new pictures wait for the delay, as the shelf has only just begun to slide out with the
    // old ones.
    CoroutineManager::StartNewDelayTime(kNextCourseDelay, this, [self] {
        if (!self) return;
        self->InitFood();
        self->CallKhung();
    });
}

void FoodChooseState::OnEnd() {
    ParticleCall::Instance()->CallNonMovingParticle(ParticleAimNonMoveName::Sao, GetNode());
    DiningMeal::Play(SoundName::Blink);
    Ref<FoodChooseState> self = this;
    // The delay leaves the stars and the sound some time before OnFinish removes the dark
    // background and tells the owner.
    CoroutineManager::StartNewDelayTime(kFinishDelay, this, [self] {
        if (self) self->OnFinish();
    });
}
