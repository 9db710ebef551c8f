// RubState: the rubbing close-up laid over the washing screen. For one garment it opens, the hand brings
// the soap (the child paints foam until enough is covered), then the brush (each stroke over a fresh spot
// raises a foam bubble and fades the dirt), and when the dirt is gone it shrinks away and reports the
// garment. RubState_Rubber is the brush.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/minigames/laundry/RubState_Soap.h"
#include "game/shell/Panel.h"
#include "game/toolkit/DragObject.h"
#include "game/toolkit/RectDetection.h"
#include "game/toolkit/ScratchManager.h"

namespace Engine {
class CanvasGroup;
}

class RubState_Rubber : public DragObject {
public:
    Engine::Action<> OnDrag;
    Engine::Action<> OnDown;
    Engine::Ref<Engine::Node> lastParent;  // its parent at creation

    using DragObject::Return;
    // As the soap's: along x to moveOutPos's x over 1 s, then back under lastParent, hidden.
    void Return(Engine::Vec3 moveOutPos);

protected:
    void Awake() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerDrag(Engine::PointerEventData& data) override;
};

class RubState : public MiniGamePhares {
public:
    // What one grown bubble takes off the dirt's alpha, and the alpha that counts as clean (float steps
    // of 0.03 leave a residue: 0.9 less thirty steps is a hair above 0).
    static constexpr float kDirtStep = 0.03f;
    static constexpr float kClean = 0.0001f;

    Engine::Ref<Engine::Node> handRect;
    Engine::Vec3 handfirstPos;  // world; noted at first activation
    Engine::Ref<Engine::Node> clothesHolder;
    std::vector<Engine::Ref<Engine::Node>> listClothes;  // by garment ID
    Engine::Ref<Engine::ParticleSystem> bubble;
    Engine::Ref<Engine::Image> soapImg;  // the foam layer painted by the soap
    Engine::Ref<RubState_Soap> soap;
    Engine::Ref<RubState_Rubber> rubber;
    Engine::Ref<Engine::Node> bubbleHolder;
    std::vector<Engine::Ref<Engine::Node>> listBubble;
    std::vector<Veko::ActionLib::RectDetection> listBubbleRectDetection;
    Engine::Ref<Engine::CanvasGroup> ban;  // the current garment picture's dirt
    Engine::Ref<Engine::Node> curClothes;
    int curClothesID = -1;
    Engine::Action<int> OnComplete;

    // Opens the close-up for garment `clothesID` and runs the soap and brush steps. An ID outside
    // listClothes logs an error and ends at once (OnComplete on the next frame).
    void OnInit(int clothesID);
    void OnInit() override {}
    // Stops the soap bubbles.
    void OnFinish() override;

    // Steps, public so that tests can drive them.
    void SoapProgress(float value);
    void Scrub();
    bool IsSoaping() const { return soaping_; }
    bool IsScrubbing() const { return scrubbing_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void SoapStep();
    void BrushStep();
    void StopRubber();
    void ReturnHand();
    Engine::Tween BringHand();

    Engine::Ref<ScratchManager> scratch_;  // the surface the soap paints, while it does
    std::vector<float> startAlpha_;        // each garment picture's dirt alpha at first activation
    bool soaping_ = false;
    bool scrubbing_ = false;
};
