/*
 * Runs the meal as a chain in which the end of one tween, delay or drop starts the next step:
 * aprons, trays sliding in, filling each tray, feeding, the end. characterIndex is the cursor
 * shared by the apron and tray steps, and each step sets it back to 0 before handing over. Feeding
 * is not in order, so it finds characters and trays by owner and counts dishes under way in
 * listTaskRunning, which the end of the meal waits on. Callbacks hold Refs and test them, since
 * their objects may be gone by the time they run.
 */
#include "game/minigames/dining/FoodFeedState.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/CoroutineManager.h"
#include "game/framework/RandomMaster.h"
#include "game/minigames/dining/DiningGameManager.h"
#include "game/minigames/dining/MealCommon.h"
#include "game/toolkit/ParticleCall.h"
#include "game/toolkit/TweenPresets.h"
#include "game/tutorial/TutorialManager.h"

using Engine::Node;
using Engine::Ref;
using Veko::Tutorial::TutorialManager;

namespace {
void SetTutorialDelay(float seconds) {
    if (auto* settings = TutorialManager::Instance()->Setting()) settings->SetDelayStartTime(seconds);
}
}  // namespace

// Both values go to static members of DiningGameManager, so they do not depend on this phase
// staying alive.
void FoodFeedState::SetMarkers(const char* step, const char* progress) {
    DiningGameManager::lastStep = step;
    DiningGameManager::progress = progress;
}

// Null entries are skipped and the first match wins; with no match the result is null, which
// callers must test.
FeedCharacter* FoodFeedState::CharacterOf(CharacterEnum who) const {
    for (const Ref<FeedCharacter>& c : feedCharacters) {
        if (c && c->NameChar() == who) return c.Get();
    }
    return nullptr;
}

void FoodFeedState::OnDestroy() {
    // Ends the delay between trays, the waits for running feeds and the final delay, all of which
    // are started with this phase as their owner.
    CoroutineManager::Stop_All_Cur_Coroutines(this);
    // Only this phase's own motions: the curtain's and the reward's go on.
    Engine::Tweens::KillInSubtree(GetNode());
}

// ---- the aprons

void FoodFeedState::OnInit() {
    characterIndex = 0;
    CallHand();
    // All aprons are hidden first because InitAporn then shows just the current one; the other
    // order would hide it again.
    for (const Ref<ApornItems>& apron : apornItems) {
        if (apron) apron->GetNode()->SetActive(false);
    }
    for (const Ref<FeedCharacter>& c : feedCharacters) {
        if (c) c->PlayIldeNoApron();
    }
    InitAporn();
    DiningMeal::Play(VoiceName::Eat_StartDining);
}

void FoodFeedState::CallHand() {
    Node* hand = handRect.Get();
    if (hand == nullptr) return;
    // Taken on the first call only: later calls may find the hand already in or on its way, and
    // ReTurnHand needs the x it had off to the side.
    if (!handMoved_) {
        handfirstPos = hand->Position();
        handMoved_ = true;
    }
    Engine::RectTransform* rect = Engine::RectTransform::Of(hand);
    // The slide in is a tween on the rect and the slide out one on the node, so both targets are
    // cleared; otherwise a quick pick or drop would leave two tweens pulling the hand opposite
    // ways.
    Engine::Tweens::Kill(hand);
    Engine::Tweens::Kill(rect);
    Engine::ComponentTweens::AnchorPosAxis(rect, 0, kHandInX, kHandInTime);
}

void FoodFeedState::ReTurnHand() {
    Node* hand = handRect.Get();
    if (hand == nullptr) return;
    Engine::Tweens::Kill(hand);
    Engine::Tweens::Kill(Engine::RectTransform::Of(hand));
    Engine::NodeTweens::MoveX(hand, handfirstPos.x, kHandOutTime, Engine::Space::World);
}

void FoodFeedState::InitAporn() {
    SetMarkers("wear_apron", "20");
    // An index outside the list ends the step here, with no apron offered.
    if (characterIndex < 0 || static_cast<size_t>(characterIndex) >= apornItems.size()) return;
    curAporn = apornItems[static_cast<size_t>(characterIndex)];
    if (!curAporn) return;
    curAporn->GetNode()->SetActive(true);
    Ref<FoodFeedState> self = this;
    curAporn->OnPick = [self](ApornItems* a) {
        if (self) self->OnApornPick(a);
    };
    curAporn->OnDrop = [self](ApornItems* a) {
        if (self) self->OnApornDrop(a);
    };
}

void FoodFeedState::OnApornPick(ApornItems* items) {
    // The apron leaves the hand before ReTurnHand below, or it would be carried off with it. Its
    // world position is kept so it does not jump under the finger, and as last sibling it draws
    // over the phase's other children.
    items->GetNode()->SetParent(GetNode(), true);
    items->GetNode()->SetAsLastSibling();
    // The current character's apron holder is shown while the apron is held; a missed drop hides
    // it again.
    if (static_cast<size_t>(characterIndex) < feedCharacters.size()) {
        if (FeedCharacter* c = feedCharacters[static_cast<size_t>(characterIndex)].Get();
            c && c->ApornHolder())
            c->ApornHolder()->GetNode()->SetActive(true);
    }
    ReTurnHand();
}

void FoodFeedState::OnApornDrop(ApornItems* items) {
    FeedCharacter* match = nullptr;
    for (const Ref<FeedCharacter>& ref : feedCharacters) {
        FeedCharacter* c = ref.Get();
        // Characters are tested in list order and the search ends at the owner. With the apron of
        // the second character dropped over both, the first frowns and the second is matched; with
        // the first one's apron, the second is never tested.
        if (c == nullptr || !c->GetRect().CheckIn(items->GetNode())) continue;
        if (items->OwnerName() == c->NameChar()) {
            match = c;
            break;
        }
        // One already wearing its own apron keeps it on while it frowns.
        if (c->WearsApron())
            c->PlayAngry();
        else
            c->PlayAngryNoArpon();
    }
    if (match == nullptr) {
        if (static_cast<size_t>(characterIndex) < feedCharacters.size()) {
            if (FeedCharacter* c = feedCharacters[static_cast<size_t>(characterIndex)].Get();
                c && c->ApornHolder())
                c->ApornHolder()->GetNode()->SetActive(false);
        }
        // The apron goes back under the hand and stays locked for its 1 s slide, the same time the
        // hand takes to come in.
        items->SoftReturn();
        CallHand();
        return;
    }
    // Locked for the jump, so it cannot be picked up again before the completion below puts it
    // away.
    items->SetAble(false);
    Ref<FoodFeedState> self = this;
    Ref<ApornItems> apron = items;
    Ref<FeedCharacter> character = match;
    // Without an apron holder the jump goes to the character's own position.
    const Engine::Vec3 chest =
        match->ApornHolder() ? match->ApornHolder()->GetNode()->Position() : match->GetNode()->Position();
    Veko::Common::TweenPresets::Instance()
        ->JumpTo(items->GetNode(), chest)
        .OnComplete([self, apron, character] {
            if (!self || !apron || !character) return;
            DiningMeal::Play(SoundName::Correct);
            // Put back under its first parent before being hidden, so it does not stay among this
            // phase's children.
            apron->HardReturn();
            apron->GetNode()->SetActive(false);
            if (character->ApornHolder()) character->ApornHolder()->GetNode()->SetActive(false);
            character->PlayEatHappy();
            // With two aprons, the first one tied moves the index from 0 to 1 and the second is
            // offered; the next makes it 2, past the end, so it goes back to 0 and the trays
            // start.
            ++self->characterIndex;
            if (static_cast<size_t>(self->characterIndex) < self->apornItems.size()) {
                self->InitAporn();
                self->CallHand();
            } else {
                self->characterIndex = 0;
                self->InitKhayMove();
            }
        });
}

// ---- the trays

void FoodFeedState::InitKhayMove() {
    SetMarkers("gastronomic", "40");
    // Each tray's slide calls this method again when it ends. With two trays, the calls at index 0
    // and 1 slide one in each, and the call at 2 falls through to the choosing part below.
    if (static_cast<size_t>(characterIndex) < foodKhays.size()) {
        curKhay = foodKhays[static_cast<size_t>(characterIndex)];
        DiningMeal::Play(SoundName::DatDo);
        Ref<FoodFeedState> self = this;
        Engine::ComponentTweens::AnchorPosAxis(
            Engine::RectTransform::Of(curKhay ? curKhay->RectTransform() : nullptr), 1, kTrayInY, kTrayInTime)
            .OnComplete([self] {
                if (!self) return;
                ++self->characterIndex;
                self->InitKhayMove();
            });
        return;
    }
    characterIndex = 0;
    Ref<FoodFeedState> self = this;
    // Set once before the first close-up opens; the same callback then serves every tray.
    if (foodChooseState)
        foodChooseState->OnFinishAction = [self] {
            if (self) self->OnFinishChooseFood();
        };
    DiningMeal::Play(VoiceName::Eat_StartChoose);
    InitchooseFood();
}

void FoodFeedState::InitchooseFood() {
    if (static_cast<size_t>(characterIndex) >= foodKhays.size() || !foodChooseState) return;
    curKhay = foodKhays[static_cast<size_t>(characterIndex)];
    Node* tray = curKhay ? curKhay->RectTransform() : nullptr;
    if (tray == nullptr) return;
    // World position and sibling place are read before InitKhay, which moves the tray under the
    // close-up and would make both useless for the way back.
    khaylastPos = tray->Position();
    trayOrder_ = tray->GetSiblingIndex();
    foodChooseState->GetNode()->SetActive(true);
    foodChooseState->InitKhay(curKhay.Get());
    Engine::NodeTweens::Scale(tray, 1, kTrayScaleTime);
    DiningMeal::Play(SoundName::Jump);
    Ref<FoodChooseState> choose = foodChooseState;
    Node* landing = foodChooseState->MoveHolder();
    Veko::Common::TweenPresets::Instance()
        ->JumpTo(tray, landing != nullptr ? landing->Position() : tray->Position())
        .OnComplete([choose] {
            if (choose) choose->OnInit();
        });
}

void FoodFeedState::OnFinishChooseFood() {
    Node* tray = curKhay ? curKhay->RectTransform() : nullptr;
    if (tray == nullptr) return;
    // Back among the phase's children where it was, so it draws under the hand and the close-up again.
    tray->SetParent(GetNode(), true);
    tray->SetSiblingIndex(trayOrder_);
    // Back from full size to the 0.5 it has on the table, while it jumps to the spot saved in
    // InitchooseFood.
    Engine::NodeTweens::Scale(tray, kTrayTableScale, kTrayScaleTime);
    Ref<FoodFeedState> self = this;
    Veko::Common::TweenPresets::Instance()->JumpTo(tray, khaylastPos).OnComplete([self] {
        if (!self) return;
        // The index moves on before the delay, so InitchooseFood finds the next tray when it runs
        // 1 s later. After the last tray it is reset and feeding begins.
        ++self->characterIndex;
        if (static_cast<size_t>(self->characterIndex) < self->foodKhays.size()) {
            CoroutineManager::StartNewDelayTime(kNextTrayDelay, self.Get(), [self] {
                if (self) self->InitchooseFood();
            });
        } else {
            self->characterIndex = 0;
            self->InitFeed();
        }
    });
}

// ---- feeding

void FoodFeedState::InitFeed() {
    SetMarkers("feed", "60");
    DiningMeal::Play(VoiceName::Eat_StartFeed);
    Ref<FoodFeedState> self = this;
    for (const Ref<FoodKhay>& khay : foodKhays) {
        if (!khay) continue;
        // The slots were locked when each tray entered the close-up; from here the dishes of all
        // trays can be dragged, in whatever order.
        khay->SetItemsPickAble(true);
        khay->ResigerDropAction([self](FoodFeedItems* dish) {
            if (self) self->OnFoodDrop(dish);
        });
        khay->ResigerPickAction([self](FoodFeedItems* dish) {
            if (self) self->OnFoodPick(dish);
        });
    }
    // The first pointer is asked for with no delay; after a feed, the delay becomes
    // kFeedTutorialDelay.
    SetTutorialDelay(0);
    PlayTutorial();
}

void FoodFeedState::PlayTutorial() {
    std::erase_if(foodKhays, [](const Ref<FoodKhay>& k) { return !k; });
    if (foodKhays.empty()) return;
    Ref<FoodKhay> khay = Veko::Common::RandomMaster::RandomInList(foodKhays);
    // A drawn tray with no dishes is dropped from the list and the first remaining one is used
    // instead. This does not disturb EndIfEmpty, which looks only for trays that still hold
    // dishes.
    if (khay->CheckFoodCount() <= 0) {
        std::erase(foodKhays, khay);
        if (!foodKhays.empty()) khay = foodKhays.front();
    }
    FeedCharacter* owner = CharacterOf(khay->OwnerName());
    Node* tray = khay->RectTransform();
    if (owner == nullptr || !owner->triggerArea || tray == nullptr) return;
    // The gesture runs from 0.5 units above the tray's origin, so y 2 gives 2.5, to the owner's
    // trigger area.
    TutorialManager::Instance()->StartPointer(
        tray->Position() + Engine::Vec3{0, 0.5f, 0}, owner->triggerArea->Position(),
        Veko::Tutorial::Gesture::PointAt, true, Engine::LoopType::Restart);
}

void FoodFeedState::OnFoodPick(FoodFeedItems* items) {
    // Only the dish's owner reacts; if the drop then misses, OnFoodDrop sets it back to its idle.
    if (FeedCharacter* owner = CharacterOf(items->OwnerName())) owner->PlayEatAAA();
}

void FoodFeedState::OnFoodDrop(FoodFeedItems* items) {
    FeedCharacter* match = nullptr;
    FoodKhay* khay = nullptr;
    for (const Ref<FeedCharacter>& ref : feedCharacters) {
        FeedCharacter* c = ref.Get();
        if (c == nullptr || !c->GetRect().CheckIn(items->GetNode())) continue;
        // A wrong character under the dish turns cross, but the search goes on, because the owner
        // may overlap the same spot later in the list.
        if (items->OwnerName() != c->NameChar()) {
            c->PlayAngry();
            continue;
        }
        items->SetAble(false);
        for (const Ref<FoodKhay>& k : foodKhays) {
            if (k && k->OwnerName() == items->OwnerName()) khay = k.Get();
        }
        if (khay != nullptr) {
            match = c;
            break;
        }
    }
    if (match == nullptr) {
        // Undoes the reaction started in OnFoodPick before the dish goes back to its slot.
        if (FeedCharacter* owner = CharacterOf(items->OwnerName())) owner->PlayIldeApron();
        items->Return();
        return;
    }
    Feed(match, khay, items);
}

void FoodFeedState::Feed(FeedCharacter* character, FoodKhay* khay, FoodFeedItems* dish) {
    // Locks the rest of this tray until the dish is eaten, so a tray has one feed at a time. Other
    // trays stay open, which is why running feeds are counted and not just flagged.
    khay->SetItemsPickAble(false);
    character->PlayEatWait();
    ResiterTaskRunning();
    DiningMeal::Play(SoundName::Correct);

    Ref<FoodFeedState> self = this;
    Ref<FeedCharacter> eater = character;
    Ref<FoodKhay> tray = khay;
    Ref<FoodFeedItems> food = dish;
    Node* n = dish->GetNode();
    Node* chest = character->ApornHolder() ? character->ApornHolder()->GetNode() : character->GetNode();
    Node* mouth = character->FoodHolder() != nullptr ? character->FoodHolder() : character->GetNode();
    Engine::Sequence seq = Engine::Tweens::NewSequence();
    seq.SetTarget(n);
    seq.AppendInterval(0.2f);
    // The chest position is read now, while the sequence is built, not when the jump starts 0.2 s
    // later.
    seq.Append(Veko::Common::TweenPresets::Instance()->JumpTo(n, chest->Position()));
    seq.AppendCallback([food, mouth = Ref<Node>(mouth)] {
        if (!food || !mouth) return;
        // The dish must be under the mouth before the next jump, whose target of zero is in local
        // space; its world position is kept so it does not skip.
        food->GetNode()->SetParent(mouth.Get(), true);
        ParticleCall::Instance()->CallObjectParicle(mouth.Get());
    });
    seq.Append(Engine::NodeTweens::Jump(n, {0, 0, 0}, 20, 1, 0.2f, Engine::Space::Local));
    // Joined to the 0.2 s jump but longer, so the callback after it waits for the full 0.3 s.
    seq.Join(Engine::NodeTweens::Scale(n, 1, 0.3f));
    seq.AppendCallback([self, food, eater, mouth = Ref<Node>(mouth)] {
        if (!self || !food || !eater) return;
        if (mouth) food->GetNode()->SetParent(mouth.Get(), true);
        food->GetNode()->SetLocalScale({1, 1, 1});
        // The end check starts when the chewing ends, which is timed apart from this sequence. If
        // the feed is still listed then, CheckfoodEnd waits for the callback below to remove it.
        eater->PlayEatChew([self, eater] {
            if (!self) return;
            self->CheckfoodEnd();
            if (eater) eater->PlayIldeApron();
        });
    });
    seq.AppendInterval(0.2f);
    seq.AppendCallback([self, food, tray] {
        if (!self) return;
        SetTutorialDelay(kFeedTutorialDelay);
        self->RemoveTaskRunning();
        if (tray) {
            // The dish leaves the tray before the tray is unlocked and before PlayTutorial counts
            // what is left. It also happens in the same callback as RemoveTaskRunning, so a
            // waiting end check never sees the feed finished with its dish still counted.
            tray->RemovedFood(food.Get());
            tray->SetItemsPickAble(true);
        }
        self->PlayTutorial();
    });
    foodJumpSequence = seq;
}

// Looks once a frame and runs the action at once if nothing is listed. With two feeds running, the
// first to finish leaves one entry and the wait goes on. Being static with its own Ref, it can
// notice that the phase is gone and then end without calling the action.
Engine::Routine FoodFeedState::WaitUntilTaskFinish(Ref<FoodFeedState> self, Engine::Action<> action) {
    while (self && !self->listTaskRunning.empty()) co_await Engine::NextFrame();
    if (self && action) action();
}

// Each eaten dish starts a wait of its own, so several can be pending; EndIfEmpty ignores those
// that find dishes left.
void FoodFeedState::CheckfoodEnd() {
    Ref<FoodFeedState> self = this;
    CoroutineManager::Start_New_Coroutine(WaitUntilTaskFinish(self,
                                                              [self] {
                                                                  if (self) self->EndIfEmpty();
                                                              }),
                                          this);
}

void FoodFeedState::EndIfEmpty() {
    for (const Ref<FoodKhay>& k : foodKhays) {
        if (k && k->CheckFoodCount() > 0) return;
    }
    // Announced once, also when the last two dishes end their checks together.
    if (finished_) return;
    finished_ = true;
    // The last feed may have asked for the pointer again through PlayTutorial, so it is stopped
    // here.
    TutorialManager::Instance()->Stop();
    DiningMeal::Play(SoundName::Finishi);
    for (const Ref<FeedCharacter>& c : feedCharacters) {
        if (c) c->PlayFull();
    }
    // The manager is looked up when the delay ends, not captured now, and nothing happens if there
    // is none by then.
    CoroutineManager::StartNewDelayTime(kFullDelay, this, [] {
        if (DiningGameManager* game = DiningGameManager::Instance()) game->OnFinishEating();
    });
}
