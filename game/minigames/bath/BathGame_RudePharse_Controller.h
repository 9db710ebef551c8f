// BathGame_RudePharse_Controller: Rude's whole bath. Two areas to clean in any order: her hair, lathered
// with the puff, and her legs, in a zoomed close-up (a BellyPharse with its own content). The shower's hot
// and cold, the toys (ball, duck, bubble wand) and the bath bombs are free play. When both areas are clean
// the confirm button swings in; the dance and dressing follow (the shared part in BathWashPharse). While
// the child hesitates the tool of the next unfinished area pulses.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/effects/Animators.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/minigames/bath/BathItem.h"
#include "game/minigames/bath/BathItemsSO.h"
#include "game/minigames/bath/BathWashPharse.h"
#include "game/minigames/bath/Bath_Rude_DiscoState.h"
#include "game/minigames/bath/BellyPharse.h"
#include "game/minigames/bath/RudeBathCharacter.h"
#include "game/minigames/bath/RudeBathItems.h"
#include "game/minigames/bath/RudeShowerAction.h"
#include "game/minigames/bath/ShowerTempEnum.h"

class BathGame_RudePharse_Controller : public BathWashPharse {
public:
    static constexpr float kZoom = 5;
    static constexpr float kZoomSeconds = 0.4f;
    static constexpr float kPanelUpSeconds = 0.2f;
    static constexpr float kPanelDownSeconds = 0.5f;
    static constexpr float kPuffLetGoSeconds = 0.2f;  // after the puff's release, before it is free
    static constexpr float kBlowEverySeconds = 3;
    static constexpr float kDuckSwimSeconds = 5;
    static constexpr float kDuckHoldSeconds = 5;
    static constexpr float kDuckFloatScale = 1.3f;  // afloat, larger than on the shelf or in her hand

    Engine::Ref<RudeBathCharacter> character;
    Engine::Ref<RudeShowerAction> showerAction;
    Engine::Ref<Engine::ParticleSystem> steamPar;
    Engine::Ref<BellyPharse> footPharse;
    Engine::Ref<Bath_Rude_DiscoState> dancePharse;
    Engine::Ref<Engine::Node> moveHolder;  // parent of toys and bombs while they fly
    Engine::Ref<Engine::Node> bathHolder;  // hidden when the dance starts
    Engine::Ref<Engine::Node> footHolder;  // child 0: the legs panel
    Engine::Ref<Engine::RectTransform> footRect;
    Engine::Vec3 footStartPos;                    // the legs panel's anchored start position, z 0
    Engine::Ref<Engine::Node> ballPlayingHolder;  // where a bomb lands
    Engine::Ref<Engine::Node> duckPlayholder;     // children 0 and 1: the duck's end points
    Engine::Ref<Engine::Node> moveDuck1Holder;
    Engine::Ref<Engine::Node> moveDuck2Holder;
    Engine::Ref<Engine::Node> headHolder;  // child 0: the puff's drag limits
    Engine::Ref<Engine::Node> soapHolder;  // the tub foam
    std::vector<Engine::Ref<Engine::StateAnimator>> listSoapAnim;
    Engine::Ref<Engine::Image> bathImg;
    Engine::Ref<Engine::Image> layerBathImg;
    Engine::Ref<Engine::Node> particleHolder;
    std::vector<Engine::Ref<Engine::ParticleSystem>> bathboomPar;
    std::shared_ptr<BathItemsSO> bathbomData;
    int boomIndex = 0;                                // the next bomb
    std::vector<Engine::Ref<BathItem>> bathItems;     // hair puff, legs item, bath bomb
    std::vector<Engine::Ref<BathItem>> bathToyItems;  // ball, duck, wand
    Engine::Ref<BathItem> curChooseitems;
    std::array<bool, 2> listCleanCheck{false, false};  // hair, legs
    Engine::Sequence ballMoveSequence;
    Engine::Sequence bubbleMoveSequence;
    Engine::RoutineHandle bubblePlay;
    Engine::Sequence duckMoveSequence;
    Engine::Tween duckMoveTween;
    ShowerTempEnum curEnum = ShowerTempEnum::Normal;
    bool isPauseClick = false;  // the puff has just been let go: taps on tools wait

    void OnInit() override;
    void StartTutorial() override;

    // ---- tools
    void OnbathClickItems(BathItem* items);
    void CallHeadClean(RudeHeadItems* items);
    void OnCleanHead(RudeHeadItems* items);
    void StopHeadClean(RudeHeadItems* items);
    void InitFootState();
    void StopFootState();
    bool FootShown() const { return footShown_; }

    // ---- toys
    void OnBathToyClickItems(BathItem* items);
    void ReturnAllBathToyItems();
    BathItem* GetToyItemsInHand() const;
    void CallBall(BallItems* ballItems);
    void StopCallBall();
    void CallBubble(RudeBubbleItems* bubbleItems);
    void OnBubbleClick();
    void StopCallBubble(RudeBubbleItems* bubbleItems);
    void CallDuck(DuckItems* duckItems);
    void CLickDuck(DuckItems* duckItems);
    // The farther of pos1 and pos2 from obj (x and y only; pos2 when equal); obj faces it (x scale
    // negative for pos1, positive for pos2).
    static Engine::Node* CheckNearPos(Engine::Node* pos1, Engine::Node* pos2, Engine::Node* obj);
    void StopDuck(DuckItems* duckItems);
    void InitBathBoom(BathBomItems* bathBom);
    void ChangeBath(int index);
    void KillAllSequence();

    // ---- the shower
    void OnTempClick(ShowerTempEnum temp);
    void OnStopWater();

    void CheckEndRegion();

protected:
    void Start() override;
    CharacterEnum Who() const override { return CharacterEnum::Rude; }
    BathDisco* Dance() const override { return dancePharse.Get(); }
    void InitDance() override;
    void PlayDancing() override;
    // At the confirm: the toys' flights end and every toy goes home.
    void ReturnAllItem() override;
    void StopWater() override { OnStopWater(); }
    SpashTheme QuitTheme() const override { return SpashTheme::Theme1; }

private:
    static Engine::Routine PlayAnimBubble(Engine::Ref<BathGame_RudePharse_Controller> self,
                                          Engine::Ref<RudeBubbleItems> bubbleItems);
    void Zoom(float scale, Engine::Action<> onDone);
    Engine::Ref<RudeBubbleItems> bubbleItems_;  // the wand the bubble routine blows with
    uint64_t blowTurn_ = 0;  // bumped when the wand is put away: a blow still running then ends quietly
    bool footShown_ = false;
};
