// WashClothesController: the laundry's panel. It holds the washing screen (WashState, with the rubbing
// close-up over it) and, one screen width to its right, the drying screen (DryState); it slides from one
// to the other and ends the visit with the sticker. The shared half of a visit is MiniGamePanel's.
#pragma once

#include <memory>
#include <string>

#include "engine/tween/Tween.h"
#include "game/minigames/laundry/ClothesWash.h"
#include "game/shell/MiniGamePanel.h"

class WashState;
class DryState;

class WashClothesController
    : public MiniGameController<WashClothesController, MiniGameName::WashingMiniGame, ClothesDataSO> {
public:
    Engine::Ref<WashState> washState;
    Engine::Ref<DryState> dryState;
    Engine::Ref<Engine::Node> washScreen;  // the washing screen's rectangle
    Engine::Ref<Engine::Node> dryScreen;   // the drying screen's, placed to its right
    Engine::Sequence movesDry;

    // Washing and wringing are done: a break, then the slide to the drying screen.
    void ShowDryState();
    // The garments are dry: the sticker first, then the win and the way back (the shared winning order).
    // Nothing once the quit began.
    void OnFinish();

protected:
    void OnStartVisit() override;
};
