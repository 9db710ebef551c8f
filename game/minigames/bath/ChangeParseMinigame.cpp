/*
 * Runs the dressing phase in two turns, garments and then shoes. OpenList fills a list and points
 * the box class's static callbacks at this phase. A press on a box reaches a pick method, which
 * lifts the picture out of the list; letting go reaches a drop method, which dresses the character
 * if the picture lies in its area and returns the picture to its box either way. A good drop turns
 * the confirm button in, and OnConfirm then moves from turn 0 to turn 1 or ends the bath.
 */
#include "game/minigames/bath/ChangeParseMinigame.h"

#include "engine/render/Camera.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/framework/Callback.h"
#include "game/framework/CoroutineManager.h"
#include "game/framework/Master.h"
#include "game/framework/RandomMaster.h"
#include "game/minigames/bath/BathGameController.h"
#include "game/minigames/bath/BathWashPharse.h"
#include "game/toolkit/ParticleCall.h"
#include "game/tutorial/TutorialManager.h"

using Engine::Ref;
using Veko::Tutorial::TutorialManager;

namespace {
constexpr float kLiftScale = 1.15f;  // a held picture is a little larger

void Play(const Veko::Audio::AudioClipPtr& clip) {
    if (auto* player = Veko::Audio::AudioPlayer::Instance()) player->PlaySound(clip);
}
void StopPointer() {
    if (auto* tutorial = TutorialManager::Instance()) tutorial->Stop();
}
}  // namespace

// ---- ListBank

std::shared_ptr<Engine::ScrollContent> ListBank::GetListContent(int index) {
    // The content carries just its index; the box turns that into a picture when ShowContent
    // passes Value to Init.
    auto content = std::make_shared<ListOder>();
    content->Value = index;
    return content;
}

// ---- BathClothesChangeCharacter

void BathClothesChangeCharacter::Awake() {
    if (controller) controller->InitValue();
    if (footcontroller) footcontroller->InitValue();
}

// The root's scale is read once, at the first drop check, and a later change of it is not picked
// up. Without a rectTrans the scale falls back to 1.
const Veko::ActionLib::RectDetection& BathClothesChangeCharacter::RectDetection() {
    if (!rectDetection_) {
        const Engine::Node* root = rectTrans ? rectTrans->GetNode()->Root() : nullptr;
        rectDetection_.emplace(rectTrans.Get(), root ? root->LocalScale().x : 1.0f);
    }
    return *rectDetection_;
}

void BathClothesChangeCharacter::PlayIdle() {
    if (controller) controller->PlayAnimation(idleAnim, true);
    if (footcontroller) footcontroller->PlayAnimation(idleAnim, true);
}

// The way back to idle hangs on the body's controller alone: its completion calls PlayIdle, which
// restarts body and feet together.
void BathClothesChangeCharacter::PlayHappy() {
    if (footcontroller) footcontroller->PlayAnimation(happy, false);
    Play(SoundManager::GetSound(specialSound));
    Ref<BathClothesChangeCharacter> self = this;
    if (controller)
        controller->PlayAnimation(happy, false, false, [self] {
            if (self) self->PlayIdle();
        });
}

void BathClothesChangeCharacter::PlayRandomAnim() {
    Play(SoundManager::GetSound(happySound));
    // Picked once and given to both skeletons, so the feet play the same move as the body.
    const SkeletonAnim anim = Veko::Common::RandomMaster::RandomInList(randomAnims);
    if (footcontroller) footcontroller->PlayAnimation(anim, false);
    Ref<BathClothesChangeCharacter> self = this;
    if (controller)
        controller->PlayAnimation(anim, false, false, [self] {
            if (self) self->PlayIdle();
        });
}

void BathClothesChangeCharacter::ChangeSkin(const std::string& skin) {
    if (controller) controller->SetSkin(skin);
}

// One sprite serves both feet. The images are switched on as well, so feet that were hidden until
// now appear with the first pair.
void BathClothesChangeCharacter::ChangeShoose(const Engine::SpritePtr& shoose) {
    for (Engine::Image* image : {shoose1.Get(), shoose2.Get()}) {
        if (image == nullptr) continue;
        image->sprite = shoose;
        image->GetNode()->SetActive(true);
    }
}

// ---- the boxes

template <class Self>
void BathClothesBox<Self>::InitCharacter(CharacterEnum character) {
    characterName = character;
    // The home parent is taken only once. On a later call the node might be lifted out of its box,
    // and the wrong parent would be remembered.
    if (Engine::Node* dragged = Dragged(); dragged && !lastParent) lastParent = dragged->GetParent();
    const BathGameController* game = BathGameController::Instance();
    // Without a controller or its data the box keeps the list it had.
    if (game && game->DataSO()) listClothesSprite = ListOf(*game->DataSO(), character);
}

template <class Self>
void BathClothesBox<Self>::ShowContent(const Engine::ScrollContent& content) {
    Engine::ScrollBox::ShowContent(content);
    Init(content.Value);
}

// Undoes a drag completely: parent, place and size. The scale has to be set too, because Lift left
// it at 1.15.
template <class Self>
void BathClothesBox<Self>::Return() {
    Engine::Node* dragged = Dragged();
    if (dragged == nullptr || !lastParent) return;
    dragged->SetParent(lastParent.Get(), false);
    dragged->SetLocalPosition({0, 0, 0});
    dragged->SetLocalScale({1, 1, 1});
}

// Needs the trigger to be known already, since without one nothing is hooked and the box cannot be
// dragged. The handlers look up the dragged node again at each event instead of keeping a pointer
// to it.
template <class Self>
void BathClothesBox<Self>::Listen() {
    Engine::EventTrigger* trigger = EventTrigger();
    if (trigger == nullptr) return;
    // The cast holds because each box class derives from BathClothesBox of itself.
    Ref<Self> self = static_cast<Self*>(this);
    using Type = Engine::EventTriggerType;
    Veko::Common::Master::AddEventTriggerListener(
        trigger, Type::PointerDown, [self](Engine::PointerEventData& data) {
            Engine::Node* dragged = self ? self->Dragged() : nullptr;
            if (dragged == nullptr) return;
            const Engine::Vec3 finger = Engine::Camera::ScreenToWorld(data.position);
            const Engine::Vec3 at = dragged->Position();
            // Keeps the picture from jumping to the finger. With the picture at x 5 and the finger
            // at x 2 the offset is 3, so moving the finger to x 4 puts the picture at 7. It is
            // measured before the callback, which moves the node to another parent.
            self->deltaVt = {at.x - finger.x, at.y - finger.y, 0};
            if (OnPointerDownCallBack) OnPointerDownCallBack(self.Get());
        });
    Veko::Common::Master::AddEventTriggerListener(
        trigger, Type::Drag, [self](Engine::PointerEventData& data) {
            Engine::Node* dragged = self ? self->Dragged() : nullptr;
            if (dragged == nullptr) return;
            const Engine::Vec3 finger = Engine::Camera::ScreenToWorld(data.position);
            dragged->SetPosition(
                {finger.x + self->deltaVt.x, finger.y + self->deltaVt.y, dragged->Position().z});
        });
    Veko::Common::Master::AddEventTriggerListener(
        trigger, Type::PointerUp, [self](Engine::PointerEventData&) {
            Engine::Node* dragged = self ? self->Dragged() : nullptr;
            if (dragged == nullptr) return;
            // The drop check in the callback reads where the node was let go, so this change of
            // parent keeps its world place. Return passes false instead, as it sets the local
            // place itself.
            if (self->lastParent) dragged->SetParent(self->lastParent.Get(), true);
            if (OnPointerUpAfterDrag) OnPointerUpAfterDrag(self.Get());
        });
}

// The template's members are defined here and not in the header, so other source files link
// against these two instantiations. A further box class needs a line of its own.
template class BathClothesBox<BathClothesItems>;
template class BathClothesBox<BathShooseItems>;

void BathClothesItems::Awake() {
    // A trigger set in the scene wins; otherwise the picture's own is taken. This must come before
    // Listen, which does nothing without a trigger.
    if (clothes && !eventTrigger) eventTrigger = clothes->GetComponent<Engine::EventTrigger>();
    Listen();
}

void BathClothesItems::Init(int id) {
    // An id outside the list leaves the box as it was: with 6 garments, 0 to 5 are shown and 6 is
    // ignored. The list is empty until InitCharacter has run, so earlier calls change nothing.
    if (id < 0 || id >= static_cast<int>(listClothesSprite.size())) return;
    clothesSprite = listClothesSprite[static_cast<size_t>(id)];
    if (clothes) clothes->sprite = clothesSprite.SpriteClothes;
}

const std::vector<ClothesSprite>& BathClothesItems::ListOf(const BathItemsSO& data, CharacterEnum who) const {
    // Any character other than Tobbin gets Rude's list.
    return who == CharacterEnum::Tobbin ? data.listTobbinClothes : data.listRudeClothes;
}

void BathShooseItems::Awake() {
    Listen();
}

void BathShooseItems::Init(int id) {
    if (id < 0 || id >= static_cast<int>(listClothesSprite.size())) return;
    clothesSprite = listClothesSprite[static_cast<size_t>(id)];
    // A pair of shoes has a single sprite, shown on both images.
    for (Engine::Image* image : {shoose1.Get(), shoose2.Get()}) {
        if (image) image->sprite = clothesSprite.SpriteClothes;
    }
}

const std::vector<ClothesSprite>& BathShooseItems::ListOf(const BathItemsSO& data, CharacterEnum who) const {
    return who == CharacterEnum::Tobbin ? data.listTobbinShose : data.listRudeShose;
}

// ---- ChangeParseMinigame

void ChangeParseMinigame::Awake() {
    if (confirmBtn)
        confirmBtn->onClick.AddListener(this, [self = Ref<ChangeParseMinigame>(this)] {
            if (self) self->OnConfirm();
        });
    if (clothesscroll) clothesscroll->bank = &clothesbank;
    if (shoosescroll) shoosescroll->bank = &shoosesbank;
}

void ChangeParseMinigame::OnDestroy() {
    // The lists hold the banks by pointer; they must not read them once this phase is gone.
    if (clothesscroll) clothesscroll->bank = nullptr;
    if (shoosescroll) shoosescroll->bank = nullptr;
}

void ChangeParseMinigame::OnInit(CharacterEnum name) {
    BathGameController::lastStep = "wear_clothing";
    charName = name;
    // A dressing that ran to its end leaves turn at 1, and the first confirm of the next one would
    // then end the bath without shoes.
    turn = 0;
    Play(SoundManager::GetVoice(name == CharacterEnum::Tobbin ? VoiceName::Bath_StartClothesTB
                                                              : VoiceName::Bath_StartClothesRude));
    if (character) character->PlayIdle();
    CallClothes();
}

// Opens one list for a turn: the hand shows the drag from the list to the character, the bank and the
// boxes take the character's list, and the boxes' shared callbacks reach this phase while it lives.
template <class Box>
void ChangeParseMinigame::OpenList(Engine::Node* holder, Engine::CircularScrollList* scroll, ListBank& bank,
                                   std::vector<ClothesSprite>& list, const std::vector<ClothesSprite>& from,
                                   void (ChangeParseMinigame::*pick)(Box*),
                                   void (ChangeParseMinigame::*drop)(Box*)) {
    // The hand is optional: without a tutorial, holder or character the list still opens.
    if (auto* tutorial = TutorialManager::Instance(); tutorial && holder && character)
        tutorial->StartPointer(holder->Position(), character->GetNode()->Position(),
                               Veko::Tutorial::Gesture::PointAt, true, Engine::LoopType::Restart);
    // When there is no bath data the callers pass the list itself as the source, and the
    // assignment leaves it unchanged.
    list = from;
    bank.InitContent(static_cast<int>(list.size()));
    if (scroll) {
        // The boxes get their character's list before Refresh, so a content shown from then on
        // finds its sprite; Init would ignore an index that the box's list does not have.
        for (Box* box : scroll->GetNode()->template GetComponentsInChildren<Box>(true))
            box->InitCharacter(charName);
        scroll->Refresh();
    }
    // The callbacks are static, one pair for each box class. Opening a list therefore replaces the
    // pair set by an earlier phase, while garment and shoe boxes never overwrite each other's.
    Box::OnPointerDownCallBack = Veko::BindToLifetime<Box*>(
        this, std::function<void(Box*)>([this, pick](Box* items) { (this->*pick)(items); }));
    Box::OnPointerUpAfterDrag = Veko::BindToLifetime<Box*>(
        this, std::function<void(Box*)>([this, drop](Box* items) { (this->*drop)(items); }));
}

// Cover and holder go in opposite directions: the open list has its cover off and its holder on,
// the other list the reverse. CallShoose sets the same four nodes the other way round, so a change
// here needs its match there.
void ChangeParseMinigame::CallClothes() {
    if (clothesLayer) clothesLayer->SetActive(false);
    if (clothesHolder) clothesHolder->SetActive(true);
    if (shooseLayer) shooseLayer->SetActive(true);
    if (shooseHolder) shooseHolder->SetActive(false);
    const BathItemsSO* data =
        BathGameController::Instance() ? BathGameController::Instance()->DataSO().get() : nullptr;
    const bool tobbin = charName == CharacterEnum::Tobbin;
    OpenList<BathClothesItems>(
        clothesHolder.Get(), clothesscroll.Get(), clothesbank, listClothes,
        data ? (tobbin ? data->listTobbinClothes : data->listRudeClothes) : listClothes,
        &ChangeParseMinigame::OnClothesPick, &ChangeParseMinigame::OnClothesDrop);
}

void ChangeParseMinigame::CallShoose() {
    if (clothesLayer) clothesLayer->SetActive(true);
    if (clothesHolder) clothesHolder->SetActive(false);
    if (shooseLayer) shooseLayer->SetActive(false);
    if (shooseHolder) shooseHolder->SetActive(true);
    const BathItemsSO* data =
        BathGameController::Instance() ? BathGameController::Instance()->DataSO().get() : nullptr;
    const bool tobbin = charName == CharacterEnum::Tobbin;
    OpenList<BathShooseItems>(shooseHolder.Get(), shoosescroll.Get(), shoosesbank, listshoose,
                              data ? (tobbin ? data->listTobbinShose : data->listRudeShose) : listshoose,
                              &ChangeParseMinigame::OnShoosePick, &ChangeParseMinigame::OnShooseDrop);
    if (character) character->PlayIdle();
}

void ChangeParseMinigame::Lift(Engine::Node* dragged) {
    if (dragged == nullptr) return;
    // Out of the scroll list, so it draws above the lists while it is dragged.
    dragged->SetParent(GetNode(), true);
    // Set after the change of parent, since keeping the world place may rewrite the local scale.
    dragged->SetLocalScale({kLiftScale, kLiftScale, 1});
}

void ChangeParseMinigame::OnClothesPick(BathClothesItems* items) {
    Lift(items->Dragged());
}
void ChangeParseMinigame::OnShoosePick(BathShooseItems* items) {
    Lift(items->Dragged());
}

// Nothing is final until the confirm: each good drop replaces the skin of the one before, and the
// child may try as many garments as they like.
void ChangeParseMinigame::OnClothesDrop(BathClothesItems* items) {
    if (character && items->Dragged() && character->RectDetection().CheckIn(items->Dragged())) {
        Play(SoundManager::GetSound(SoundName::Correct));
        if (ParticleCall* effects = ParticleCall::Instance())
            effects->CallObjectParicle(character->GetNode());
        StopPointer();
        character->PlayRandomAnim();
        // A garment is part of the skeleton's skin and goes on by name, while shoes are put on as
        // a sprite.
        character->ChangeSkin(items->Clothes().ClothesName);
        CallBtn();
    }
    // Runs after a good drop as well, so the box has its picture back and the same garment can be
    // picked again.
    items->Return();
}

// Takes the same path as OnClothesDrop, with the sprite placed on the character's foot images
// instead of a skin change.
void ChangeParseMinigame::OnShooseDrop(BathShooseItems* items) {
    if (character && items->Dragged() && character->RectDetection().CheckIn(items->Dragged())) {
        Play(SoundManager::GetSound(SoundName::Correct));
        StopPointer();
        if (ParticleCall* effects = ParticleCall::Instance())
            effects->CallObjectParicle(character->GetNode());
        character->ChangeShoose(items->Clothes().SpriteClothes);
        character->PlayRandomAnim();
        CallBtn();
    }
    items->Return();
}

// Called by each good drop, so it also runs when the button is already turned in.
void ChangeParseMinigame::CallBtn() {
    TurnConfirmButton(confirmBtn.Get(), 0, confirmTurn_);
}

// OnConfirm has set turn to 1 by now, so another press while the button turns away would count as
// the final confirm. The block image is on from here until the turn's callback.
void ChangeParseMinigame::HideBtn() {
    if (auto* game = BathGameController::Instance()) game->CallBlockImg(true);
    TurnConfirmButton(confirmBtn.Get(), 90, confirmTurn_, [] {
        if (auto* game = BathGameController::Instance()) game->CallBlockImg(false);
    });
}

void ChangeParseMinigame::Celebrate() {
    if (character) character->PlayHappy();
}

void ChangeParseMinigame::OnConfirm() {
    if (turn == 0) {
        // Moved on before anything else, so the next confirm takes the ending path below.
        turn = 1;
        Celebrate();
        if (ParticleCall* effects = ParticleCall::Instance())
            effects->CallNonMovingParticle(ParticleAimNonMoveName::Confeti);
        CallShoose();
        HideBtn();
        Play(SoundManager::GetSound(SoundName::FinishStep));
        return;
    }
    // Unlike in HideBtn, nothing on this path takes the block off again: the bath ends after
    // FinishDelay.
    if (auto* game = BathGameController::Instance()) game->CallBlockImg(true);
    Celebrate();
    Play(SoundManager::GetSound(charName == CharacterEnum::Tobbin ? SoundName::TobbinHU : SoundName::RudeHu));
    if (ParticleCall* effects = ParticleCall::Instance())
        effects->CallNonMovingParticle(ParticleAimNonMoveName::Confeti);
    // The controller is looked up again when the 2 s are over, because it may have gone in the
    // meantime.
    CoroutineManager::StartNewDelayTime(FinishDelay, this, [] {
        if (auto* game = BathGameController::Instance()) game->OnFinish();
    });
}
