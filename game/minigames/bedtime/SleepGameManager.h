// SleepGameManager: the bedtime mini-game's panel. It starts the bathroom, takes the visit to the bedroom
// behind the curtain and an advert break once both characters have rinsed, and ends the visit with the
// sticker when the bedroom is done. The shared half of a visit (music, markers, the winning order, the
// quit) is MiniGamePanel's.
#pragma once

#include "engine/core/Object.h"
#include "game/minigames/bedtime/SleepBedroomController.h"
#include "game/minigames/bedtime/Sleep_WashFaceState.h"
#include "game/minigames/bedtime/SleepingDataSO.h"
#include "game/shell/MiniGamePanel.h"

class SleepGameManager
    : public MiniGameController<SleepGameManager, MiniGameName::SleepMiniGame, SleepingDataSO>,
      public SleepBedroomController {
public:
    Engine::Ref<Sleep_WashFaceState> faceState;
    Engine::Ref<Engine::Node> bedroom;       // the bedroom's node
    Engine::Ref<MiniGamePhares> sleepState;  // the bedroom's phase, on that node

    // The bathroom is done: curtain, advert break, then the bedroom.
    void FinishCleaning();
    // The bedroom is done: the sticker and the way back.
    void FinishSleep() override { Win(); }
    // What the bedroom asks of its controller.
    using MiniGamePanel::CallBlockImg;
    void CallBlockImg(bool isOpen) override { MiniGamePanel::CallBlockImg(isOpen); }
    void SetLastStep(const std::string& step) override { lastStep = step; }
    void SetProgress(const std::string& value) override { progress = value; }
    Engine::Action<> WhileVisiting(Engine::Action<> action) override {
        return MiniGamePanel::WhileVisiting(std::move(action));
    }
    void HideAllState();
    void OnQuit() { Quit(); }

protected:
    void OnStartVisit() override;
};
