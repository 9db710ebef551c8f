// Dressing, the last phase of a bath: the clean character stands on a rug; the child drags a garment from
// a looping scroll list onto it and confirms, then a pair of shoes, and the second confirm ends the bath.
// ListBank tells the lists how many contents there are; BathClothesItems and BathShooseItems are the boxes
// (the picture a box shows is what the child drags out); BathClothesChangeCharacter is the one dressed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CircularScrollList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundName.h"
#include "game/minigames/bath/BathItemsSO.h"
#include "game/shell/GameTypes.h"
#include "game/shell/Panel.h"
#include "game/toolkit/AnimationSkeletonController.h"
#include "game/toolkit/RectDetection.h"

class ListBank : public Engine::ScrollBank {
public:
    class ListOder : public Engine::ScrollContent {};

    int legth = 0;  // the number of contents: indices 0 to legth - 1

    void InitContent(int _legth) { legth = _legth; }
    std::shared_ptr<Engine::ScrollContent> GetListContent(int index) override;
    int GetContentCount() override { return legth; }
};

class BathClothesChangeCharacter : public Engine::Component {
public:
    using SkeletonAnim = Veko::Animation::AnimationSkeletonController::SkeletonAnim;

    Engine::Ref<Engine::RectTransform> rectTrans;  // the drop area
    Engine::Ref<Veko::Animation::AnimationSkeletonController> controller;
    Engine::Ref<Veko::Animation::AnimationSkeletonController> footcontroller;  // optional
    std::vector<SkeletonAnim> randomAnims;
    SkeletonAnim idleAnim;
    SkeletonAnim happy;
    Engine::Ref<Engine::Image> shoose1, shoose2;
    SoundName specialSound = SoundName::Hooray_Tobbin;  // with the happy animation
    SoundName happySound = SoundName::Wow;              // with a random animation

    // The drop area in world units, taken on first use.
    const Veko::ActionLib::RectDetection& RectDetection();
    void PlayIdle();
    void PlayHappy();
    void PlayRandomAnim();
    void ChangeSkin(const std::string& skin);
    void ChangeShoose(const Engine::SpritePtr& shoose);

protected:
    void Awake() override;

private:
    std::optional<Veko::ActionLib::RectDetection> rectDetection_;
};

// What the two box classes share: the character's list, the content shown, and dragging the picture out of
// the list and back. `Self` is the box class, so each class has its own pair of callbacks.
template <class Self>
class BathClothesBox : public Engine::ScrollBox {
public:
    std::vector<ClothesSprite> listClothesSprite;
    CharacterEnum characterName = CharacterEnum::Tobbin;
    ClothesSprite clothesSprite;  // the content shown
    Engine::Vec3 deltaVt;         // grab offset, world units
    Engine::Ref<Engine::Node> lastParent;

    // Shared by every box of the class; set by the dressing phase, bound to its lifetime.
    static inline std::function<void(Self*)> OnPointerUpAfterDrag;
    static inline std::function<void(Self*)> OnPointerDownCallBack;

    const ClothesSprite& Clothes() const { return clothesSprite; }
    virtual Engine::EventTrigger* EventTrigger() const = 0;
    // The node the child drags: the trigger's.
    Engine::Node* Dragged() const { return EventTrigger() ? EventTrigger()->GetNode() : nullptr; }

    // Takes the character's list from the bath data and remembers where the dragged node belongs.
    void InitCharacter(CharacterEnum character);
    // Shows the content at `id`.
    virtual void Init(int id) = 0;
    // The dragged node goes back into its box.
    void Return();
    void ShowContent(const Engine::ScrollContent& content) override;

protected:
    // Hooks the trigger's down, drag and up; called by the derived creation step.
    void Listen();
    virtual const std::vector<ClothesSprite>& ListOf(const BathItemsSO& data, CharacterEnum who) const = 0;
};

class BathClothesItems : public BathClothesBox<BathClothesItems> {
public:
    Engine::Ref<Engine::Image> clothes;  // its node is the dragged node
    Engine::Ref<Engine::EventTrigger> eventTrigger;

    Engine::EventTrigger* EventTrigger() const override { return eventTrigger.Get(); }
    void Init(int id) override;

protected:
    void Awake() override;
    const std::vector<ClothesSprite>& ListOf(const BathItemsSO& data, CharacterEnum who) const override;
};

class BathShooseItems : public BathClothesBox<BathShooseItems> {
public:
    Engine::Ref<Engine::Image> shoose1, shoose2;
    Engine::Ref<Engine::EventTrigger> eventTrigger;  // set in the scene; its node is the dragged node

    Engine::EventTrigger* EventTrigger() const override { return eventTrigger.Get(); }
    void Init(int id) override;

protected:
    void Awake() override;
    const std::vector<ClothesSprite>& ListOf(const BathItemsSO& data, CharacterEnum who) const override;
};

class ChangeParseMinigame : public MiniGamePhares {
public:
    static constexpr float FinishDelay = 2;  // seconds from the last confirm to the end of the bath

    Engine::Ref<Engine::Button> confirmBtn;  // rests turned 90 degrees away, shown at 0
    ListBank clothesbank;
    ListBank shoosesbank;
    Engine::Ref<BathClothesChangeCharacter> character;
    Engine::Ref<Engine::CircularScrollList> clothesscroll;
    Engine::Ref<Engine::CircularScrollList> shoosescroll;
    Engine::Ref<Engine::Node> clothesLayer;  // covers the garment list while shoes are chosen
    Engine::Ref<Engine::Node> clothesHolder;
    Engine::Ref<Engine::Node> shooseLayer;  // covers the shoe list while garments are chosen
    Engine::Ref<Engine::Node> shooseHolder;
    std::vector<ClothesSprite> listClothes;
    std::vector<ClothesSprite> listshoose;
    CharacterEnum charName = CharacterEnum::Tobbin;
    int turn = 0;  // 0 garments, 1 shoes

    void OnInit(CharacterEnum name);
    void OnInit() override {}
    void OnFinish() override {}
    void OnConfirm();
    void CallBtn();
    void HideBtn();
    void CallClothes();
    void CallShoose();
    void OnClothesPick(BathClothesItems* items);
    void OnClothesDrop(BathClothesItems* items);
    void OnShoosePick(BathShooseItems* items);
    void OnShooseDrop(BathShooseItems* items);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    template <class Box>
    void OpenList(Engine::Node* holder, Engine::CircularScrollList* scroll, ListBank& bank,
                  std::vector<ClothesSprite>& list, const std::vector<ClothesSprite>& from,
                  void (ChangeParseMinigame::*pick)(Box*), void (ChangeParseMinigame::*drop)(Box*));
    void Lift(Engine::Node* dragged);
    void Celebrate();
    Engine::Tween confirmTurn_;
};
