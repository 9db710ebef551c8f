/*
 * Runs the washing screen as a chain of callbacks: each step starts a tween, a delay or a wait for
 * the child, and its completion starts the next, so there is no per-frame update. OnInit must come
 * first, since it deals the garment kinds, notes the hand's resting place and selects the first
 * basin; turning the tap then sets the chain going. Two lists carry the garments through:
 * listClothesInHand is walked by clothesDropIndex, and listClothesInWater grows as they land and
 * shrinks as they are wrung out. ChangeChau decides which basin the shared fields such as water
 * and soapHolder refer to, so it has to precede the code that uses them. Callbacks hold a Ref to
 * the screen and check it, because the screen may be gone when they fire.
 */
#include "game/minigames/laundry/WashState.h"

#include "engine/core/Node.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/advertising/AdsManager.h"
#include "game/framework/Callback.h"
#include "game/framework/CoroutineManager.h"
#include "game/minigames/laundry/LaundryAudio.h"
#include "game/minigames/laundry/WashClothesController.h"
#include "game/toolkit/ParticleCall.h"
#include "game/toolkit/TweenPresets.h"
#include "game/tutorial/TutorialManager.h"

using Engine::Node;
using Engine::Ref;
using Engine::Space;
using Veko::Common::TweenPresets;
using Veko::Tutorial::Gesture;
using Veko::Tutorial::TutorialManager;
namespace CT = Engine::ComponentTweens;

namespace {

Engine::RectTransform* Rect(const Engine::Ref<Node>& n) {
    return Engine::RectTransform::Of(n.Get());
}

void StopPointer() {
    if (auto* tutorial = TutorialManager::Instance()) tutorial->Stop();
}

void SetPointerDelay(float seconds) {
    auto* tutorial = TutorialManager::Instance();
    if (tutorial != nullptr && tutorial->Setting() != nullptr)
        tutorial->Setting()->SetDelayStartTime(seconds);
}

void Effect(Node* at) {
    if (ParticleCall* effects = ParticleCall::Instance()) effects->CallObjectParicle(at);
}

// Puts `child` under `parent` at sibling `index`, keeping where it stands on the screen.
void PutUnder(Node* child, Node* parent, int index) {
    // The parent changes first, because the sibling index counts among the new parent's children.
    child->SetParent(parent, true);
    child->SetSiblingIndex(index);
}

}  // namespace

Engine::RectTransform* ChauObjectHolder::RectTrans() const {
    return Engine::RectTransform::Of(GetNode());
}

// ---- the tap

void Wash_Tap::Start() {
    if (!faucet) return;
    if (auto* tutorial = TutorialManager::Instance())
        tutorial->StartPointer(faucet->GetNode(), Gesture::Spin);
    faucet->onClick.AddListener(this, [this] { TurnFaucet(); });
}

// The jet starts at once, but OnTriggerWater fires only when the one-second turn ends, so the
// level in the basin begins to rise after the handle has stopped.
void Wash_Tap::TurnFaucet() {
    if (!faucet || !faucet->interactable) return;
    StopPointer();
    if (water) {
        water->def.rateOverTime = 125;
        water->Play();
    }
    // Locked before the turn begins: a second tap during the animation would otherwise start
    // another turn and fire OnTriggerWater again.
    faucet->interactable = false;
    Ref<Wash_Tap> self(this);
    Engine::NodeTweens::Rotate(faucet->GetNode(), {0, 0, -200}, 1, Engine::RotateMode::FastBeyond360)
        .SetEase(Engine::Ease::InOutBack)
        .OnComplete([self] {
            if (!self) return;
            // PlayWater stops this sound once the basin is full.
            Laundry::Play(SoundName::XaNuocVoi, true);
            if (self->OnTriggerWater) self->OnTriggerWater();
        });
}

// ---- the washing screen

void WashState::Start() {
    if (tap) {
        Ref<WashState> self(this);
        // The tap knows nothing of the basins; this callback is its one link to the filling in
        // PlayWater.
        tap->OnTriggerWater = [self] {
            if (self) self->PlayWater();
        };
    }
    // The basket's first child receives the wrung garments. It stays null when the basket has no
    // children, and OnSqueeze then uses the basket itself.
    gioClothesHolder = gio && gio->ChildCount() > 0 ? gio->GetChild(0) : nullptr;
}

const ClothesDataSO* WashState::Data() const {
    WashClothesController* game = WashClothesController::Instance();
    return game ? game->DataSO().get() : nullptr;
}

// Draws a garment kind from the pool OnInit built; before OnInit there is no pool and the answer
// is 0.
int WashState::NextID() {
    return randonlistID ? randonlistID->Random() : 0;
}

void WashState::OnInit() {
    if (rubState) rubState->GetNode()->SetActive(false);
    listIDClothes.clear();
    const ClothesDataSO* data = Data();
    const int kinds = data ? static_cast<int>(data->WashSprite.size()) : 0;
    // The kinds are indexes into WashSprite: four sprites give 0, 1, 2 and 3. The garments set up
    // below and those in InitDroping draw from this same pool.
    for (int i = 0; i < kinds; ++i) listIDClothes.push_back(i);
    randonlistID.emplace(listIDClothes);
    // Read before CallDropHand first slides the hand, since ReturnHand brings it back to this x.
    if (handRect) handfirstPos = handRect->Position();
    for (const auto& clothes : listClothesInWater) {
        if (!clothes) continue;
        clothes->InitClothes(NextID());
        clothes->HideDirty();
        clothes->GetNode()->SetActive(false);
    }
    WashClothesController::lastStep = "rinse_water";
    ChangeChau(true);
    Laundry::Play(VoiceName::Clothes_StartTap);
    // The second basin stays hidden until the first wash ends and PlayWash shows it.
    if (chau2) chau2->GetNode()->SetActive(false);
}

// Copies one basin's parts into the shared fields that PlayWater, Wash and Lift work on. A missing
// basin leaves the former parts in place. PlayWash2 switches to the second basin; until then they
// belong to the first.
void WashState::ChangeChau(bool isFirst) {
    ChauObjectHolder* chau = (isFirst ? chau1 : chau2).Get();
    if (chau == nullptr) return;
    water = chau->water;
    clothesHolderInChau = chau->clothesHolderInChau;
    waterSplash = chau->waterSplash;
    soapHolder = chau->soapHolder;
    clothesMoveOut = chau->clothesMoveOut;
    // Emptied first, so that Wash never animates the other basin's bubbles.
    listBubbleAnim.clear();
    if (soapHolder) {
        // Foam starts invisible with its bubbles halted; Wash fades it in and starts them.
        soapHolder->alpha = 0;
        Node* foam = soapHolder->GetNode();
        for (size_t i = 0; i < foam->ChildCount(); ++i) {
            if (auto* anim = foam->GetChild(i)->GetComponent<Engine::FrameAnimationPlayer>()) {
                anim->SetEnabled(false);
                listBubbleAnim.emplace_back(anim);
            }
        }
    }
}

// Raises the water to anchored y 0 over three seconds, then shuts the tap and, one second later,
// sends it away.
void WashState::PlayWater() {
    Ref<WashState> self(this);
    CT::AnchorPosAxis(Rect(water), 1, 0.0f, 3).OnComplete([self] {
        if (!self) return;
        if (self->tap && self->tap->faucet) {
            // TurnFaucet left the handle at -200 degrees; going on to -360 completes the circle,
            // which is the same angle as 0.
            Engine::NodeTweens::Rotate(self->tap->faucet->GetNode(), {0, 0, -360}, 1,
                                       Engine::RotateMode::FastBeyond360);
        }
        Laundry::Stop(SoundName::XaNuocVoi);
        if (self->tap && self->tap->water) self->tap->water->Stop();
        CoroutineManager::StartNewDelayTime(1, self.Get(), [self] {
            if (self) self->MoveTap();
        });
    });
}

void WashState::MoveTap() {
    Ref<WashState> self(this);
    // Off past the left edge of the widest screen: the tap hangs from the screen's left side, and a 21:9
    // screen shows about 350 canvas units more on each side than the reference screen.
    constexpr float kTapAwayX = -400;
    CT::AnchorPosAxis(tap ? Engine::RectTransform::Of(tap->GetNode()) : nullptr, 0, kTapAwayX, 0.5f)
        .OnComplete([self] {
            if (!self) return;
            // Hidden since OnInit. Its node is active again before the first garment can land and
            // InitPutClothes calls on it.
            if (self->rubState) self->rubState->GetNode()->SetActive(true);
            self->InitDroping();
        });
}

void WashState::InitDroping() {
    WashClothesController::lastStep = "put_in_basin";
    Laundry::Play(VoiceName::Clothes_StartPut);
    for (const auto& clothes : listClothesInHand) {
        if (!clothes) continue;
        // Each garment gets its kind now but stays hidden and locked until CallDropHand offers it.
        clothes->InitClothes(NextID());
        clothes->SetInteractAble(false);
        clothes->GetNode()->SetActive(false);
    }
    clothesDropIndex = 0;
    CallDropHand();
}

// Offers the garment at clothesDropIndex. The index moves on only in OnCompleteRubber, so one
// garment goes through drop, landing and rubbing before the next appears.
void WashState::CallDropHand() {
    if (clothesDropIndex >= static_cast<int>(listClothesInHand.size())) return;
    chooseClothesWash = listClothesInHand[static_cast<size_t>(clothesDropIndex)];
    ClothesWash* clothes = chooseClothesWash.Get();
    if (clothes == nullptr) return;
    clothes->GetNode()->SetActive(true);
    clothes->PlayIdleClean();
    Ref<WashState> self(this);
    clothes->DropState_DropTrigger = [self] {
        if (self) self->OnDropInWater();
    };
    // The hand goes back as soon as the child takes the garment, without waiting for the drop.
    clothes->DropState_PickTrigger = [self] {
        if (self) self->ReturnHand();
    };
    Ref<ClothesWash> held = clothes;
    // The garment can be touched only once the hand has finished its one-second slide, so it can't
    // be picked up on the way in.
    CT::AnchorPosAxis(Rect(handRect), 0, -250.0f, 1).OnComplete([held] {
        if (!held) return;
        held->InitDropState();
        held->SetInteractAble(true);
    });
}

void WashState::ReturnHand() {
    Node* hand = handRect.Get();
    if (hand == nullptr) return;
    // A hand that is being tweened but already stands at its resting x, within 0.0001, is left
    // alone.
    if (Engine::Tweens::IsTweening(hand) && std::fabs(hand->Position().x - handfirstPos.x) < 1e-4f) return;
    // Ends whatever slide still runs on the hand, so that two tweens don't pull its x in different
    // directions.
    Engine::Tweens::Kill(hand);
    Engine::NodeTweens::MoveX(hand, handfirstPos.x, 0.5f, Space::World);
}

// Takes the garment from the child's finger into the first basin. It is locked at once, so it
// can't be grabbed again during the jump.
void WashState::OnDropInWater() {
    ClothesWash* clothes = chooseClothesWash.Get();
    if (clothes == nullptr || !chau1) return;
    clothes->SetInteractAble(false);
    Node* node = clothes->GetNode();
    PutUnder(node, chau1->GetNode(), 2);
    Ref<WashState> self(this);
    Ref<ClothesWash> landing = clothes;
    TweenPresets::Instance()
        ->JumpTo(node, chau1->ClothesHolderInChau()->Position())
        .OnComplete([self, landing] {
            if (!self || !landing || !self->chau1) return;
            Laundry::Play(SoundName::FallInWater);
            if (auto* splash = self->chau1->WaterSplash()) splash->Play();
            Effect(self->chau1->GetNode());
            landing->PlayIdleNhau();
            landing->HideDirty();
            // Joins the holder only after landing. Wash sways the holder's children and
            // InitMoveNewWater takes its garments from there, so a garment left outside would be
            // missed by both.
            landing->GetNode()->SetParent(self->chau1->ClothesHolderInChau(), true);
            // Landing order is kept here, and CallDry later offers the garments for wringing in
            // that order.
            self->listClothesInWater.push_back(landing);
            CoroutineManager::StartNewDelayTime(1, self.Get(), [self] {
                if (!self) return;
                Laundry::Play(VoiceName::Clothes_StartRub);
                self->InitPutClothes();
            });
        });
}

void WashState::InitPutClothes() {
    WashClothesController::lastStep = "pour_detergent";
    WashClothesController::progress = "15";
    if (!rubState || !chooseClothesWash) return;
    // The close-up is given the kind that InitDroping dealt to this garment.
    rubState->OnInit(chooseClothesWash->ID());
    Ref<WashState> self(this);
    rubState->OnComplete = [self](int id) {
        if (self) self->OnCompleteRubber(id);
    };
}

// With three garments, the first two calls raise the index to 1 and 2 and offer the next garment;
// the third raises it to 3, which ends the round and leads through the ad break to PlayWash.
void WashState::OnCompleteRubber(int) {
    ++clothesDropIndex;
    if (clothesDropIndex < static_cast<int>(listClothesInHand.size())) {
        WashClothesController::progress = "30";
        CallDropHand();
        return;
    }
    // The break calls back on a later frame: by then the child may have left.
    Engine::Action<> wash = Veko::BindToLifetime(this, [this] { PlayWash(); });
    if (WashClothesController* game = WashClothesController::Instance()) wash = game->WhileVisiting(wash);
    AdsManager::Instance()->ShowInterstitial(wash);
}

// The wash of the current basin's garments: sways, foam, bubbles and the water's colour, `seconds`
// long, appended to `seq`, then everything stops.
void WashState::Wash(Engine::Sequence& seq, float seconds) {
    Ref<WashState> self(this);
    // Callbacks here read the screen's fields when the sequence reaches them, while the foam and
    // water tweens below take their targets now, as the sequence is built. ChangeChau must
    // therefore have selected the basin before Wash is called.
    seq.AppendCallback([self] {
        if (!self) return;
        Laundry::Play(SoundName::GiatDo, true);
        self->sways_.clear();
        Node* place = self->clothesHolderInChau.Get();
        for (size_t i = 0; place != nullptr && i < place->ChildCount(); ++i) {
            Engine::Tween sway = Engine::NodeTweens::Move(place->GetChild(i), {120, 80, 0}, 0.4f);
            // The sways loop without end, so the sequence can't finish them; they are kept in
            // sways_ for StopWash to kill. Random delays keep the garments from moving in step.
            sway.SetLoops(-1, Engine::LoopType::Yoyo).SetDelay(Engine::Random::Range(0.1f, 0.5f));
            self->sways_.push_back(sway);
        }
    });
    seq.Append(CT::GroupAlpha(soapHolder.Get(), 1.0f, 0.5f));
    seq.AppendCallback([self] {
        if (!self) return;
        for (const auto& anim : self->listBubbleAnim) {
            Ref<Engine::FrameAnimationPlayer> a = anim;
            CoroutineManager::StartNewDelayTime(Engine::Random::Range(0.1f, 0.5f), self.Get(), [a] {
                if (!a) return;
                a->SetEnabled(true);
                if (!a->clips.empty()) a->Play(a->clips.front().name);
            });
        }
    });
    auto* waterImage = water ? water->GetComponent<Engine::Image>() : nullptr;
    seq.Append(CT::Color(waterImage, kWashWater, 0.5f));
    // The foam and the colour take half a second each before this wait, so the five seconds
    // PlayWash asks for give six seconds of swaying.
    seq.AppendInterval(seconds);
    seq.AppendCallback([self] {
        if (self) self->StopWash();
    });
}

// Only the movement and the sound end here; the foam's alpha and the water's colour stay as Wash
// left them.
void WashState::StopWash() {
    // Killed where they stand, not completed.
    for (auto& sway : sways_) sway.Kill();
    sways_.clear();
    for (const auto& anim : listBubbleAnim) {
        if (anim) anim->SetEnabled(false);
    }
    Laundry::Stop(SoundName::GiatDo);
}

// Washes in the first basin, then shows the second, shrinks the first to 0.6 and slides them
// apart: the Join makes both slides run in the same second. Moving the garments begins only after
// that.
void WashState::PlayWash() {
    Ref<WashState> self(this);
    washChangeSequence = Engine::Tweens::NewSequence();
    washChangeSequence.SetTarget(this);
    Wash(washChangeSequence, 5);
    washChangeSequence.AppendCallback([self] {
        if (self && self->chau2) self->chau2->GetNode()->SetActive(true);
    });
    Node* first = chau1 ? chau1->GetNode() : nullptr;
    Node* second = chau2 ? chau2->GetNode() : nullptr;
    washChangeSequence.Append(Engine::NodeTweens::Scale(first, 0.6f, 0.5f));
    washChangeSequence.Append(Engine::NodeTweens::MoveX(first, -600, 1));
    washChangeSequence.Join(Engine::NodeTweens::MoveX(second, 600, 1));
    washChangeSequence.AppendCallback([self] {
        if (!self) return;
        Laundry::Play(VoiceName::Clothes_StartNewWater);
        self->InitMoveNewWater();
    });
}

// Lifts `clothes` out of `chau`'s water, wet and untouchable, then calls `then`.
void WashState::Lift(ClothesWash* clothes, ChauObjectHolder* chau, Engine::Action<> then) {
    // Both pointers must be set, as the callers ensure.
    clothes->GetNode()->SetActive(true);
    clothes->PlayIldeWet();
    clothes->SetInteractAble(false);
    PutUnder(clothes->GetNode(), chau->GetNode(), 2);
    // clothesMoveOut belongs to the basin ChangeChau last selected. Without it the garment is
    // tweened to its own height, so it stays put but `then` still runs.
    const float y = clothesMoveOut ? clothesMoveOut->Position().y : clothes->GetNode()->Position().y;
    // The callers' lambdas capture a bare `this`, so `then` is tied to this screen's lifetime
    // here.
    Engine::NodeTweens::MoveY(clothes->GetNode(), y, 0.5f, Space::World)
        .OnComplete(Veko::BindToLifetime(this, std::move(then)));
}

void WashState::InitMoveNewWater() {
    WashClothesController::lastStep = "put_in_new_basin";
    WashClothesController::progress = "45";
    Node* place = chau1 ? chau1->ClothesHolderInChau() : nullptr;
    if (place == nullptr || place->ChildCount() == 0) return;
    // Child 0 is a different garment each time, because Lift takes the previous one out of the
    // holder.
    ClothesWash* clothes = place->GetChild(0)->GetComponent<ClothesWash>();
    if (clothes == nullptr) return;
    chooseClothesWash = clothes;
    Engine::Log::Info("WashState: lifting " + clothes->GetNode()->name);
    // The first lift shows the way soon; the later ones leave the child more time.
    if (firstLift_) SetPointerDelay(0.5f);
    firstLift_ = false;
    Ref<ClothesWash> lifted = clothes;
    Lift(clothes, chau1.Get(), [this, lifted] {
        if (!lifted) return;
        if (auto* tutorial = TutorialManager::Instance(); tutorial && chau2)
            tutorial->StartPointer(lifted->GetNode(), chau2->ClothesHolderInChau(), Gesture::PointAt);
        lifted->SetInteractAble(true);
        Ref<WashState> self(this);
        // While dragged, the garment hangs under moveTrans instead of the first basin.
        lifted->ChangeState_PickTrigger = [self](ClothesWash* c) {
            if (self && self->moveTrans) c->GetNode()->SetParent(self->moveTrans.Get(), true);
        };
        lifted->ChangeState_DropTrigger = [self](ClothesWash* c) {
            if (self) self->OnDropNewWater(c);
        };
        lifted->InitChangeState();
    });
}

void WashState::OnDropNewWater(ClothesWash* clothes) {
    if (!chau2) return;
    clothes->SetInteractAble(false);
    PutUnder(clothes->GetNode(), chau2->GetNode(), 2);
    Ref<WashState> self(this);
    Ref<ClothesWash> landing = clothes;
    TweenPresets::Instance()
        ->JumpTo(clothes->GetNode(), chau2->ClothesHolderInChau()->Position())
        .OnComplete([self, landing] {
            if (!self || !landing || !self->chau2) return;
            Laundry::Play(SoundName::FallInWater);
            StopPointer();
            if (auto* splash = self->chau2->WaterSplash()) splash->Play();
            Effect(self->chau2->GetNode());
            landing->PlayIdleNhau();
            landing->GetNode()->SetParent(self->chau2->ClothesHolderInChau(), true);
            Node* left = self->chau1 ? self->chau1->ClothesHolderInChau() : nullptr;
            // The lifted garment has already left the first holder, so its child count is what
            // remains to be moved. With two garments, the first landing finds one left and lifts
            // it; the second finds none and starts the rinse.
            if (left == nullptr || left->ChildCount() == 0) {
                self->PlayWash2();
                return;
            }
            // firstLift_ is already false by now, so InitMoveNewWater leaves these three seconds
            // in place.
            SetPointerDelay(3);
            self->InitMoveNewWater();
        });
}

void WashState::PlayWash2() {
    // Must precede Wash below, which would otherwise foam and tint the first basin. It also gives
    // Lift the second basin's height for the wringing.
    ChangeChau(false);
    Node* first = chau1 ? chau1->GetNode() : nullptr;
    Node* second = chau2 ? chau2->GetNode() : nullptr;
    washChangeSequence = Engine::Tweens::NewSequence();
    washChangeSequence.SetTarget(this);
    washChangeSequence.Append(Engine::NodeTweens::MoveX(first, -3000, 1));
    washChangeSequence.Join(Engine::NodeTweens::MoveX(second, 0, 1));
    washChangeSequence.Append(Engine::NodeTweens::Scale(second, 1.0f, 0.5f));
    // Runs after the 1.5 seconds of slide and growth, in the second basin; with half a second each
    // for foam and colour, the sequence reaches StopWash after 6.5 seconds.
    Wash(washChangeSequence, 4);
    Ref<WashState> self(this);
    washChangeSequence.AppendCallback([self] {
        if (self) self->InitDryState();
    });
}

void WashState::InitDryState() {
    WashClothesController::lastStep = "wring_clothes";
    WashClothesController::progress = "60";
    dryIndex = 0;
    Laundry::Play(VoiceName::Clothes_StartSqueeze);
    callDrySequence = Engine::Tweens::NewSequence();
    callDrySequence.SetTarget(this);
    // The basin and the basket move together, and the first garment is offered only when both are
    // in place.
    callDrySequence.Append(CT::AnchorPosAxis(chau2 ? chau2->RectTrans() : nullptr, 1, -100.0f, 1));
    callDrySequence.Join(CT::AnchorPosAxis(Rect(gio), 0, -350.0f, 1));
    Ref<WashState> self(this);
    callDrySequence.AppendCallback([self] {
        if (self) self->CallDry();
    });
}

// Offers the first garment still in the list; OnSqueeze removes it and calls back here until the
// list is empty.
void WashState::CallDry() {
    if (listClothesInWater.empty() || !chau2) return;
    chooseClothesWash = listClothesInWater.front();
    ClothesWash* clothes = chooseClothesWash.Get();
    if (clothes == nullptr) return;
    Ref<ClothesWash> offered = clothes;
    Lift(clothes, chau2.Get(), [this, offered] {
        if (!offered) return;
        if (auto* tutorial = TutorialManager::Instance())
            tutorial->StartPointer(offered->GetNode(), Gesture::Click);
        offered->SetInteractAble(true);
        Ref<WashState> self(this);
        offered->SqueezeState_DropTrigger = [self](ClothesWash* c) {
            if (self) self->OnSqueeze(c);
        };
        offered->InitSqueezeState();
    });
}

void WashState::OnSqueeze(ClothesWash* clothes) {
    clothes->SetInteractAble(false);
    StopPointer();
    Laundry::Play(SoundName::Vat);
    Ref<WashState> self(this);
    Ref<ClothesWash> wrung = clothes;
    clothes->PlaySqueeze([self, wrung] {
        if (!self) return;
        CoroutineManager::StartNewDelayTime(1, self.Get(), [self, wrung] {
            if (!self || !wrung || !self->gio) return;
            Node* node = wrung->GetNode();
            // Parented to the basket before the tween below, so the 0.5 scale is relative to the
            // basket.
            node->SetParent(self->gio.Get(), true);
            Engine::NodeTweens::Scale(node, 0.5f, 0.3f);
            Laundry::Play(SoundName::DatDo);
            Node* place = self->gioClothesHolder ? self->gioClothesHolder.Get() : self->gio.Get();
            TweenPresets::Instance()->JumpTo(node, place->Position()).OnComplete([self, wrung] {
                if (!self || !wrung) return;
                Node* basket = self->gioClothesHolder ? self->gioClothesHolder.Get() : self->gio.Get();
                Laundry::Play(SoundName::Correct);
                wrung->GetNode()->SetParent(basket, true);
                Effect(basket);
                if (self->gio) TweenPresets::Instance()->ScaleConfirm(self->gio.Get());
                auto& list = self->listClothesInWater;
                // Removed by identity, not by kind, so another garment with the same ID stays in
                // the list. This must come before the empty check: the last garment would
                // otherwise be offered again instead of ending the screen.
                std::erase_if(list, [&](const Ref<ClothesWash>& c) { return c.Get() == wrung.Get(); });
                if (list.empty())
                    self->InitEndPharse();
                else
                    self->CallDry();
            });
        });
    });
}

void WashState::InitEndPharse() {
    Engine::Log::Info("End");
    if (outsideHolder) outsideHolder->SetActive(false);
    if (WashClothesController* game = WashClothesController::Instance()) game->ShowDryState();
}
