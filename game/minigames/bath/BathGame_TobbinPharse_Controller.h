// BathGame_TobbinPharse_Controller: Tobbin's whole bath. Three areas to clean in any order (the head
// with the puff, the back with the scrubber, the belly in its close-up), the shower and its temperatures
// and the bubbles as free play; when all three are clean the confirm button swings in, and the dance and
// dressing follow (the shared part in BathWashPharse). While the child hesitates the tool of the next
// area pulses; when nothing goes on Tobbin plays a silly animation every 4 s.
#pragma once

#include <array>
#include <vector>

#include "game/minigames/bath/BathDisco.h"
#include "game/minigames/bath/BathItem.h"
#include "game/minigames/bath/BathWashPharse.h"
#include "game/minigames/bath/BellyPharse.h"
#include "game/minigames/bath/BubbleBlowing.h"
#include "game/minigames/bath/ShowerAction.h"
#include "game/minigames/bath/SmokeSteam.h"
#include "game/minigames/bath/TobbinBathCharacter.h"
#include "game/minigames/bath/TobbinBathTools.h"

class BathGame_TobbinPharse_Controller : public BathWashPharse, public TobbinToolsHost {
public:
    static constexpr float kIdleCheckSeconds = 4;
    static constexpr float kHotStopSeconds = 2;
    static constexpr float kZoom = 3;
    static constexpr float kZoomSeconds = 0.4f;
    static constexpr float kBackDoneAt = 0.6f;    // erased fraction of the back
    static constexpr float kWandOutAlpha = 0.3f;  // the wand on the shelf while the bubble panel is in

    Engine::Ref<TobbinBathCharacter> character;
    Engine::Ref<BellyPharse> bellyPharse;
    Engine::Ref<BathDisco> dancePharse;
    Engine::Ref<ShowerAction> shower;
    Engine::Ref<SmokeSteam> smokeSteam;
    Engine::Ref<BubbleBlowing> bubbleBlowing;
    Engine::Ref<Engine::Node> backHolder;  // child 0: the scrubber's place, child 1: its boundary holder
    Engine::Ref<Engine::Node> headHolder;  // child 0: the puff's place, child 1: its boundary holder
    std::vector<Engine::Ref<BathItem>> bathItems;  // head puff, back scrubber, belly scrubber, then the wand
    Engine::Ref<BathItem> curChooseitems;
    bool isPauseClick = false;
    std::array<bool, 3> listCleanCheck{false, false, false};  // head, back, belly
    bool isShowHeadHand = false;

    void OnInit() override;
    void StartTutorial() override;

    // ---- the tools' side
    void CallHeadClean(HeadItems* items) override;
    void OnCleanHead(HeadItems* items);
    void StopHeadClean() override;
    void CallBackClean(BackCleanItems* items) override;
    void StopBackClean() override;
    void InitBellyState() override;
    void CallBubble() override;
    void ReturnBubble() override;

    // ---- the shower's side
    void OnTempClick(ShowerTempEnum temp);
    void OnwaterClick(bool Iswater);

    void OnbathClickItems(BathItem* items);
    void ReturnAllItem() override;
    void StopWater() override;
    void PlayNormalWater();
    void StopBellyState();
    void CheckEndRegion();
    bool BellyShown() const { return bellyShown_; }

protected:
    void Start() override;
    CharacterEnum Who() const override { return CharacterEnum::Tobbin; }
    BathDisco* Dance() const override { return dancePharse.Get(); }
    void InitDance() override;
    void PlayDancing() override;

private:
    void CallHand();
    void OnFinishClean();
    void OnBackProgress(float fraction);
    void OnBubbleClick();
    void ShowWandOnShelf(bool shown);
    void Zoom(float scale, Engine::Action<> onDone);
    static Engine::Routine CheckTobbinRandomAction(Engine::Ref<BathGame_TobbinPharse_Controller> self);
    // The step a picked-up tool waits to run (its wait on the task counter), dropped when it is put away.
    Engine::RoutineHandle toolStep_;
    bool turnTaskHeld_ = false;  // the back's turn-around holds a task until he stands turned
    bool bellyShown_ = false;
    bool backIsClean_ = false;  // the back was clean when the scrubber was picked up
    bool backDone_ = false;     // this back cleaning reached its end
    bool backTurned_ = false;   // he turned (or is turning) for this back cleaning
    bool backScrub_ = false;    // the shared scratch surface is this back's
    ShowerTempEnum lastTemp_ = ShowerTempEnum::Normal;
};
