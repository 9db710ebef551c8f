// The meal's things to drag at the table: an apron (ApornItems), which sits in the grown-up's hand until
// it is tied on, and a dish slot of a tray (FoodFeedItems), which shows its course's dish once chosen and
// is the dish the child feeds. Both raise their own callbacks after the base handling; matching is by
// owner (CharacterEnum), never by position in a list.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "game/shell/GameTypes.h"
#include "game/toolkit/DragObject.h"

class ApornItems : public DragObject {
public:
    static constexpr float kSoftReturnTime = 1;  // seconds

    CharacterEnum ownerName = CharacterEnum::Rude;
    Engine::Action<ApornItems*> OnDrop;
    Engine::Action<ApornItems*> OnPick;
    Engine::Ref<Engine::Node> lastParent;  // its place in the hand, at creation

    CharacterEnum OwnerName() const { return ownerName; }
    // Back under lastParent at its origin, at once.
    void HardReturn();
    // Locked, back under lastParent, sliding to its origin over 1 s, then unlocked.
    void SoftReturn();

protected:
    void Awake() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerDrag(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
};

class FoodFeedItems : public DragObject {
public:
    static constexpr float kPreviewAlpha = 0.5f;

    CharacterEnum ownerName = CharacterEnum::Rude;
    Engine::Ref<Engine::Image> foodImg;
    Engine::Ref<Engine::Node> foodRectTransform;  // the slot's drop area while choosing
    Engine::Action<FoodFeedItems*> OnDrop;
    Engine::Action<FoodFeedItems*> OnPick;
    Engine::Ref<Engine::Node> lastParent;  // the tray, at the first activation
    Engine::Vec3 lastLocalPos;             // its place on the tray, at the first activation

    CharacterEnum OwnerName() const { return ownerName; }
    void SetOwner(CharacterEnum value) { ownerName = value; }
    Engine::Node* FoodRectTransform() const { return foodRectTransform.Get(); }
    // The dish's picture at its native size, at half alpha (the preview while a dish is held).
    void PreInit(const Engine::SpritePtr& sprite);
    // The same at full alpha.
    void Init(const Engine::SpritePtr& sprite);
    void StopPreInit();
    // Back on its tray at its place, at once; `onComplete` is not called.
    void Return(Engine::Action<> onComplete = nullptr) override;

protected:
    void Start() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerDrag(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;

private:
    void Show(const Engine::SpritePtr& sprite, float alpha);
};
