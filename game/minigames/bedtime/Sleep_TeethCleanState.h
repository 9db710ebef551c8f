// Teeth brushing and rinsing in the bedtime bathroom. SleepCharacter_TeethCleanController is the mouth
// close-up: dirt bits and germs the bristles take off one per stroke, and foam that shows where they
// pass; it announces the clean teeth once per brushing. Sleep_TeethCleanState brings the brush, then
// (after the bathroom has zoomed out) the cup, and announces the end of the rinse.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "game/minigames/bath/TobbinBellyState_ViKhuan.h"
#include "game/minigames/bedtime/SleepItems.h"
#include "game/minigames/bedtime/Sleep_CharacterClean.h"
#include "game/shell/Panel.h"
#include "game/toolkit/RectDetection.h"

class SleepCharacter_TeethCleanController : public Engine::Component {
public:
    static constexpr float kAnnounceDelay = 1.0f;

    Engine::Ref<Engine::Node> dirtyHolder;
    Engine::Ref<Engine::Node> soapHolder;
    Engine::Ref<Engine::Node> vikhuanHolder;
    Engine::Ref<Engine::Node> holder;  // not used
    Engine::Ref<Engine::Image> faceImg;
    std::vector<Engine::Ref<Engine::Node>> listDirty;
    std::vector<Engine::Ref<Engine::Node>> listSoap;
    std::vector<Engine::Ref<TobbinBellyState_ViKhuan>> _listVikhuan;  // the germs still in the mouth
    // Parallel to the lists; always empty: every test builds the area where the item is now.
    std::vector<std::optional<Veko::ActionLib::RectDetection>> listSoapRect, listDrityRect, listVikhuanRect;
    Veko::ActionLib::RectDetection drinkRect;  // not used
    Veko::ActionLib::RectDetection rectDirty;  // the area last built for a dirt bit

    // The face of the character at `id`; a missing entry keeps the picture.
    void SetFace(int id);
    // A fresh mouth for a new brushing.
    void Init();
    // One brushing test at the bristles.
    void OnCleanTrigger(Engine::Node* trans);

private:
    void OnDirtyClean(Engine::Node* trans);
    void OnSoapClean(Engine::Node* trans);
    void OnCleanViKhuan(Engine::Node* trans);
    void Check();
    bool finished_ = false;  // this brushing has been announced
};

class Sleep_TeethCleanState : public MiniGamePhares {
public:
    static constexpr float kHandInX = -250;

    Engine::Ref<Sleep_CharacterClean> cleanCharacter;
    Engine::Ref<SleepCharacter_TeethCleanController> teethController;
    Engine::Ref<Engine::Node> handRect;
    Engine::Ref<Sleep_TeethItems> teethItems;
    Engine::Ref<Sleep_CupItems> cupItems;
    Engine::Action<> OnFinishBrushTeeth, OnFinishWaterTeeth;  // optional hooks
    Engine::Vec3 handfirstPos;

    void OnInit() override {}
    void OnFinish() override {}
    // Starts brushing `character`.
    void OnInit(Sleep_CharacterClean* sleep_CharacterClean);
    // Starts the rinse.
    void IniWater();

protected:
    void Awake() override;
    // First activation: where the hand waits, off to the side.
    void Start() override;
    void OnDestroy() override;

private:
    void CallHandTeeth();
    void CallHandCup();
    void ReTurnHand();
    void OnTeethPick();
    void OnteethDrag(Sleep_TeethItems* items);
    void OnTeethDrop() {}
    void OnTeethFinish();
    void OnCupPick(Sleep_CupItems* items);
    void OnCupDrop(Sleep_CupItems* items);
};
