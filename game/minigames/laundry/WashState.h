// WashState: the washing screen of the laundry. It fills the first basin at the tap, takes each garment
// the hand brings into the basin (each followed by the rubbing close-up), washes, has the child move
// every garment into a basin of clean water, rinses, and has the child wring each garment into the
// basket; then it hands over to the controller. ChauObjectHolder is one basin, Wash_Tap the tap.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/effects/Animators.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/framework/RandomNoRepeat.h"
#include "game/minigames/laundry/ClothesWash.h"
#include "game/minigames/laundry/RubState.h"
#include "game/shell/Panel.h"

namespace Engine {
class RectTransform;
}

class ChauObjectHolder : public Engine::Component {
public:
    Engine::Ref<Engine::Node> water;                // its anchored y is the level, its colour the tint
    Engine::Ref<Engine::Node> clothesHolderInChau;  // garments lying in the basin
    Engine::Ref<Engine::ParticleSystem> waterSplash;
    Engine::Ref<Engine::CanvasGroup> soapHolder;  // the foam; its direct children are bubbles
    Engine::Ref<Engine::Node> clothesMoveOut;     // its world y: how high a garment is lifted out

    Engine::Node* Water() const { return water.Get(); }
    Engine::Node* ClothesHolderInChau() const { return clothesHolderInChau.Get(); }
    Engine::ParticleSystem* WaterSplash() const { return waterSplash.Get(); }
    Engine::CanvasGroup* SoapHolder() const { return soapHolder.Get(); }
    Engine::Node* ClothesMoveOut() const { return clothesMoveOut.Get(); }
    Engine::RectTransform* RectTrans() const;
};

class Wash_Tap : public Engine::Component {
public:
    Engine::Ref<Engine::Button> faucet;  // the handle
    Engine::Ref<Engine::ParticleSystem> water;
    Engine::Action<> OnTriggerWater;

    // The child turned the handle: the water runs; the handle takes no more taps.
    void TurnFaucet();

protected:
    void Start() override;
};

class WashState : public MiniGamePhares {
public:
    Engine::Ref<Engine::Node> outsideHolder;
    Engine::Ref<ChauObjectHolder> chau1;
    Engine::Ref<ChauObjectHolder> chau2;
    Engine::Ref<Wash_Tap> tap;
    Engine::Ref<RubState> rubState;
    Engine::Ref<Engine::Node> moveTrans;
    Engine::Ref<Engine::Node> handRect;
    std::vector<Engine::Ref<ClothesWash>> listClothesInHand;
    std::vector<Engine::Ref<ClothesWash>> listClothesInWater;
    std::vector<int> listIDClothes;
    int clothesDropIndex = 0;
    Engine::Vec3 handfirstPos;
    Engine::Ref<ClothesWash> chooseClothesWash;
    std::optional<Veko::Common::RandomNoRepeat<int>> randonlistID;
    Engine::Ref<Engine::Node> gio;
    Engine::Ref<Engine::Node> gioClothesHolder;
    // The current basin's parts, copied by ChangeChau.
    Engine::Ref<Engine::Node> water;
    Engine::Ref<Engine::Node> clothesHolderInChau;
    Engine::Ref<Engine::ParticleSystem> waterSplash;
    Engine::Ref<Engine::CanvasGroup> soapHolder;
    Engine::Ref<Engine::Node> clothesMoveOut;
    std::vector<Engine::Ref<Engine::FrameAnimationPlayer>> listBubbleAnim;
    Engine::Sequence washChangeSequence;
    int dryIndex = 0;
    Engine::Sequence callDrySequence;

    // The colour the water takes while garments are washed in it.
    static constexpr Engine::Color kWashWater{0.137f, 0.4f, 0.698f, 1};

    void OnInit() override;
    void OnFinish() override {}
    void ChangeChau(bool isFirst);
    void PlayWater();
    void MoveTap();
    void InitDryState();

protected:
    void Start() override;

private:
    const ClothesDataSO* Data() const;
    int NextID();
    void InitDroping();
    void CallDropHand();
    void OnDropInWater();
    void ReturnHand();
    void InitPutClothes();
    void OnCompleteRubber(int id);
    void PlayWash();
    void Wash(Engine::Sequence& seq, float seconds);
    void StopWash();
    void InitMoveNewWater();
    void OnDropNewWater(ClothesWash* clothes);
    void PlayWash2();
    void CallDry();
    void OnSqueeze(ClothesWash* clothes);
    void InitEndPharse();
    void Lift(ClothesWash* clothes, ChauObjectHolder* chau, Engine::Action<> then);

    std::vector<Engine::Tween> sways_;
    bool firstLift_ = true;
};
