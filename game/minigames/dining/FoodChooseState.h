// Filling a tray: FoodKhay is a character's tray with its three dish slots (one per course), which the
// meal also feeds from. FoodChooseState is the close-up that fills one tray: a shelf of dishes slides in
// from the side, the child drags one onto the tray's slot for the current course, it hops on, the shelf
// slides away and comes back with the next course; after three courses the tray is full. A
// FoodChooseItems is a dish on the shelf.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "game/minigames/dining/FoodDataSO.h"
#include "game/minigames/dining/FoodFeedItems.h"
#include "game/shell/GameTypes.h"
#include "game/shell/Panel.h"
#include "game/toolkit/DragObject.h"
#include "game/toolkit/RectDetection.h"

class FoodKhay : public Engine::Component {
public:
    CharacterEnum ownerName = CharacterEnum::Rude;
    std::vector<Engine::Ref<FoodFeedItems>> feedItems;  // slot k is course k's; eaten dishes leave the list
    Engine::Ref<Engine::Node> rectTransform;            // the tray's own node

    CharacterEnum OwnerName() const { return ownerName; }
    Engine::Node* RectTransform() const { return rectTransform.Get(); }

    // The slots still on the tray.
    int CheckFoodCount() const { return static_cast<int>(feedItems.size()); }
    void SetItemsPickAble(bool value);
    void ResigerDropAction(Engine::Action<FoodFeedItems*> action);
    void ResigerPickAction(Engine::Action<FoodFeedItems*> action);
    // Shows slot `turn` with the dish at half alpha (the preview).
    void PreInitFood(int turn, const FoodSprite& foodSprite);
    // Slot `turn` shows the dish at full alpha.
    void InitFood(int turn, const FoodSprite& foodSprite);
    // Hides slot `turn`.
    void StopPreInit(int turn);
    // A new hit area of slot `turn`'s drop area, taken where it is now.
    Veko::ActionLib::RectDetection GetCurRect(int turn) const;
    Engine::Node* GetCurHolder(int turn) const;
    // Takes `food` off the tray and hides it; a dish not on the tray changes nothing.
    void RemovedFood(FoodFeedItems* food);

protected:
    void Start() override;

private:
    FoodFeedItems* Slot(int turn) const;
};

class FoodChooseItems : public DragObject {
public:
    Engine::Ref<Engine::Image> mainImage;                // the dish's picture on the shelf
    Engine::Ref<Engine::SpriteRenderer> spriteRenderer;  // holds the same picture; it does not draw
    int thisID = 0;                                      // its place on the shelf
    Engine::Action<FoodChooseItems*> OnPick;
    Engine::Action<FoodChooseItems*> OnDrop;
    Engine::Ref<Engine::Node> lastParent;  // its place on the shelf, at the first activation

    int ThisID() const { return thisID; }
    // Shows entry `id` of `sprites`.
    void Init(int id, const std::vector<FoodSprite>& sprites);
    // Back in its place on the shelf, at once.
    void Return(Engine::Action<> onComplete = nullptr) override;

protected:
    void Start() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerDrag(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
};

class FoodChooseState : public MiniGamePhares {
public:
    static constexpr int baseTurn = 3;            // courses per tray
    static constexpr float kShelfInX = -250;      // the shelf's anchored x when in, canvas units
    static constexpr float kShelfInTime = 1;      // seconds
    static constexpr float kShelfOutTime = 0.5f;  // seconds
    static constexpr float kNextCourseDelay = 1;  // seconds from a dish's landing to the next row
    static constexpr float kFinishDelay = 1.5f;   // seconds from the third dish to OnFinish

    std::vector<Engine::Ref<FoodChooseItems>> listChooseItems;  // the shelf's dishes, in shelf order
    int curTurn = 1;                                            // the course: 0, 1, 2 (1 until opened)
    std::shared_ptr<const FoodDataSO> foodDataSO;               // taken at each opening
    std::vector<FoodSprite> listSprite;                         // the current course's row
    Engine::Ref<FoodKhay> foodKhay;                             // the tray being filled
    Engine::Ref<Engine::Node> rectKhung;                        // the sliding shelf
    Engine::Ref<Engine::Node> moveHolder;                       // where the tray stands in the close-up
    Engine::Ref<Engine::Node> darkBg;
    Engine::Ref<Engine::Image>
        blockKhung;                   // the shelf's last child: while a touch target, no dish can be taken
    Engine::Vec3 startPos;            // the shelf's world position at the first activation (off to the side)
    Engine::Action<> OnFinishAction;  // the tray is full

    Engine::Node* MoveHolder() const { return moveHolder.Get(); }
    // Whether `data` can fill the shelf for every course: each row at least as long as the shelf.
    bool CanShow(const FoodDataSO& data) const;

    // Before the tray hops in: it comes under this phase, its slots locked.
    void InitKhay(FoodKhay* khay);
    // The tray has landed on moveHolder: course 0.
    void OnInit() override;
    // Hides the backdrop and reports the full tray.
    void OnFinish() override;

protected:
    void Start() override;

private:
    void InitFood();
    const std::vector<FoodSprite>& SetList(int id) const;
    void CallKhung();
    void HideKhung();
    void OnFoodPick(FoodChooseItems* foodChooseItems);
    void OnFoodDrop(FoodChooseItems* foodChooseItems);
    void Landed(Engine::Ref<FoodChooseItems> foodChooseItems);
    void OnEnd();
    void Block(bool value);
};
