// A tidy-up scene: a character plays among scattered toys; a basket slides in and the child drags every
// toy into it. Wherever a toy is let go it hops into the basket; with the last one in, the character
// turns sleepy, the basket slides away and the scene reports that it is done.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "game/shell/Panel.h"
#include "game/toolkit/AnimationSkeletonController.h"
#include "game/toolkit/DragObject.h"

// A toy on the floor. A toy the character holds at the start lies under a node named "CharObjHolder".
class Sleep_ObjectClean : public DragObject {
public:
    static constexpr const char* kHeldByCharacter = "CharObjHolder";

    Engine::Ref<Engine::Image> layer;
    Engine::SpritePtr otherLayer;  // optional: the picture the toy shows once picked up
    Engine::Action<Sleep_ObjectClean*> OnPickTrigger;
    Engine::Action<Sleep_ObjectClean*> OnUpTrigger;

    // Shows the picked-up picture at its native size, when there is one.
    void ChageLayer();

protected:
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
};

class SleepCleanState : public MiniGamePhares {
public:
    using SkeletonAnim = Veko::Animation::AnimationSkeletonController::SkeletonAnim;
    static constexpr float kBasketTime = 1;
    static constexpr float kTutorialDelay = 3;

    std::vector<Engine::Ref<Sleep_ObjectClean>> objectCleans;  // still on the floor, in scene order
    Engine::Ref<Engine::Node> gioMoveIn;                       // its world x is where the basket stops
    Engine::Ref<Engine::Node> gio;                             // the basket
    Engine::Ref<Engine::Node> toyholder;  // the basket's first child, where the toys land
    Engine::Vec3 toyStartPos;             // the basket's world position before it first moves
    Engine::Action<> OnComplete;
    Engine::Ref<Veko::Animation::AnimationSkeletonController> controller;
    Engine::Ref<Veko::Animation::AnimationSkeletonController> controllerHand;
    SkeletonAnim playAnim, playAnimHand, ildeAnim, ildeSleepAnim;

    void OnInit() override;
    void OnFinish() override;

protected:
    // The creation step: the skeletons, and the basket's start with the toys' callbacks (see SetUp).
    void Awake() override;

private:
    // Records the basket's start and its holder and wires the toys, once, before anything moves them.
    void SetUp();
    void StartCallGio();
    void InitTutorial();
    void OnToysPick(Sleep_ObjectClean* objectClean);
    void OnToysDrop(Sleep_ObjectClean* objectClean);
    void Landed(Engine::Ref<Sleep_ObjectClean> objectClean);
    void Block(bool isOpen);

    bool setUp_ = false;
};
