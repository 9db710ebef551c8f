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

class WashClothesController : public MiniGamePanel {
public:
    static inline std::string lastStep;
    static inline std::string progress = "0";
    static inline int numAds = 0;

    Engine::Ref<WashState> washState;
    Engine::Ref<DryState> dryState;
    Engine::Ref<Engine::Node> washScreen;  // the washing screen's rectangle
    Engine::Ref<Engine::Node> dryScreen;   // the drying screen's, placed to its right
    std::shared_ptr<ClothesDataSO> dataSO;
    Engine::Sequence movesDry;

    // The live panel, or nullptr: a late callback must not open a new one.
    static WashClothesController* Instance();
    const ClothesDataSO* DataSO() const { return dataSO.get(); }

    Engine::Task WaitTask() override;
    void OnInit() override;
    // Washing and wringing are done: a break, then the slide to the drying screen.
    void ShowDryState();
    // The garments are dry: the sticker, then the win and the way back. Nothing once the quit began.
    void OnFinish();
    // The quit routine: the quit button, and the end after the sticker.
    void QuitRoutine();
    bool Quitting() const { return quitting_; }

    MiniGameName GameName() const override { return MiniGameName::WashingMiniGame; }
    std::string StartName() const override { return "laundry"; }
    std::string EndName() const override { return "laundry"; }
    std::string& LastStep() override { return lastStep; }
    std::string& Progress() override { return progress; }
    int& NumAds() override { return numAds; }
    bool HasData() const override { return dataSO != nullptr; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool quitting_ = false;
    bool finishing_ = false;
    static inline Engine::Ref<WashClothesController> instance_;
};
