// FeedCharacter: Rude or Tobbin seated at the dining table. It plays the meal's animations (idles with
// and without the apron, the proud look at the apron, waiting, mouth open, chewing, full, cross) with
// their voices, and carries the mouth area that aprons and dishes are dropped on, the apron's target
// outline on the chest and the holder where a fed dish is eaten.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "game/shell/GameTypes.h"
#include "game/toolkit/AnimationSkeletonController.h"
#include "game/toolkit/RectDetection.h"

class FeedCharacter : public Engine::Component {
public:
    using SkeletonAnim = Veko::Animation::AnimationSkeletonController::SkeletonAnim;

    Engine::Ref<Veko::Animation::AnimationSkeletonController> controller;
    SkeletonAnim eatnoApron;       // idle without apron, looping
    SkeletonAnim eatwithApron;     // idle with apron, looping
    SkeletonAnim eatHappy;         // pleased with the apron, once
    SkeletonAnim eatWait;          // waiting for the dish, looping
    SkeletonAnim eatFull;          // full, looping
    SkeletonAnim eatChew;          // chewing, once
    SkeletonAnim eatAngry;         // cross, wearing the apron, once
    SkeletonAnim eatAngryNoArpon;  // cross, without apron, once
    SkeletonAnim eatAAA;           // mouth wide open, looping
    CharacterEnum nameChar = CharacterEnum::Rude;
    Engine::Ref<Engine::Node> triggerArea;   // the mouth area drops are tested against
    Engine::Ref<Engine::Image> apornHolder;  // the apron's outline on the chest, shown while one is dragged
    Engine::Ref<Engine::Node> foodHolder;    // where a fed dish sits while it is eaten
    Veko::ActionLib::RectDetection rect;     // triggerArea's area, taken at the first activation

    CharacterEnum NameChar() const { return nameChar; }
    Engine::Image* ApornHolder() const { return apornHolder.Get(); }
    Engine::Node* FoodHolder() const { return foodHolder.Get(); }
    const Veko::ActionLib::RectDetection& GetRect() const { return rect; }
    // Whether its own apron is on: from the proud look at it on, its idles show the apron.
    bool WearsApron() const { return wearsApron_; }

    void PlayIldeNoApron();
    void PlayIldeApron();
    void PlayEatAAA();
    void PlayEatWait();
    void PlayFull();
    // Its cheer, the proud look at the apron once, then the idle with the apron.
    void PlayEatHappy();
    // Its cross voice and the cross look once, then the idle with the apron.
    void PlayAngry();
    // Its cross voice and the cross look without apron once, then the idle without apron.
    void PlayAngryNoArpon();
    // Its yummy voice and the chewing once, then `onComplete` (no idle is started).
    void PlayEatChew(Engine::Action<> onComplete);

protected:
    void Start() override;

private:
    void Loop(const SkeletonAnim& anim);
    void Once(const SkeletonAnim& anim, Engine::Action<> then);
    bool wearsApron_ = false;
};
