// The bathroom's things to hold: the towel, the toothbrush (tested at its bristles) and the cup. Each
// comes in a grown-up's hand, is dragged by the child, raises its own callbacks after the base handling,
// and goes back into the hand.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "game/toolkit/DragObject.h"

class Sleep_KhanItems : public DragObject {
public:
    Engine::Action<Sleep_KhanItems*> OnDrag;
    Engine::Action<> OnDown;
    Engine::Action<> OnUp;
    Engine::Ref<Engine::Node> lastParent;

    // The towel of the character at `id` in the data asset's list; a missing entry keeps the picture.
    void ChangerLayer(int id);
    // Slides out to `moveOutPos`'s x over 1 s, then back into the hand, hidden.
    void Return(Engine::Vec3 moveOutPos);

protected:
    void Awake() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerDrag(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
};

class Sleep_TeethItems : public DragObject {
public:
    static constexpr float kHeldScale = 1.1f;

    Engine::Ref<Engine::ParticleSystem> bot;
    Engine::Ref<Engine::Node> triggerTrans;  // the bristles
    Engine::Ref<Engine::Image> layer;
    Engine::Action<Sleep_TeethItems*> OnDrag;
    Engine::Action<> OnDown;
    Engine::Action<> OnDrop;
    Engine::Ref<Engine::Node> lastParent;
    Engine::SpritePtr otherLayer;  // the picture once picked up

    Engine::Node* TriggerTrans() const { return triggerTrans.Get(); }
    // The brush of the character at `id`: as brought, and as held.
    void InitLayer(int id);
    // Shows the held picture, when there is one.
    void ChangeLayer();
    void Return(Engine::Vec3 moveOutPos);

protected:
    void Awake() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerDrag(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
};

class Sleep_CupItems : public DragObject {
public:
    Engine::Action<Sleep_CupItems*> OnPointerUpAction;
    Engine::Action<Sleep_CupItems*> OnPointerDownAction;
    Engine::Ref<Engine::Node> lastParent;

    void ChangerLayer(int id);
    // Back into the hand at once; `onComplete` is not called.
    void Return(Engine::Action<> onComplete = nullptr) override;

protected:
    void Start() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerDrag(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
};
