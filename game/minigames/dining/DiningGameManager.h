// DiningGameManager: the dining mini-game's panel. It starts the hand washing at the sink, takes the visit
// to the meal behind the curtain and an advert break once both characters have washed, and ends the visit
// with the sticker when every dish is eaten. The shared half of a visit (music, markers, the winning
// order, the quit) is MiniGamePanel's.
#pragma once

#include "engine/core/Object.h"
#include "game/minigames/dining/FoodDataSO.h"
#include "game/minigames/dining/FoodFeedState.h"
#include "game/minigames/dining/WashHandState.h"
#include "game/shell/MiniGamePanel.h"

class DiningGameManager
    : public MiniGameController<DiningGameManager, MiniGameName::DiningMiniGame, FoodDataSO> {
public:
    Engine::Ref<WashHandState> washState;
    Engine::Ref<FoodFeedState> foodFeedState;

    // The hands are washed: curtain, advert break, then the meal. Once per visit; nothing once the visit
    // is ending or over.
    void OnFinishCleaning();
    // Every dish is eaten: the sticker and the way back, input blocked from here on.
    void OnFinishEating() { Win(); }
    // Hides the nodes of both phases.
    void HideAllState();
    void OnQuit() { Quit(); }
    // The dishes arrived and every row fills the choosing shelf; else the data counts as not loaded.
    bool HasData() const override {
        const FoodChooseState* shelf = foodFeedState ? foodFeedState->foodChooseState.Get() : nullptr;
        return dataSO != nullptr && (shelf == nullptr || shelf->CanShow(*dataSO));
    }
    // True once the switch to the meal has started.
    bool Switching() const { return switching_.on; }

protected:
    void OnStartVisit() override;

private:
    // A copy of the panel is a new visit: it starts without a switch.
    struct Flag {
        bool on = false;
        Flag() = default;
        Flag(const Flag&) {}
        Flag& operator=(const Flag&) { return *this; }
    } switching_;
};
