// Sleep_WashFaceState: the bedtime bathroom. Tobbin, then Rude, walk in and show a dirty face; the view
// zooms onto it and a hand brings the towel; once the face is clean the character is brushed and rinsed
// (Sleep_TeethCleanState, with the view zoomed out between the two) and walks out as the next walks in.
// After the last one the controller takes the visit to the bedroom. The steps talk through the event bus.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/minigames/bedtime/SleepItems.h"
#include "game/minigames/bedtime/Sleep_CharacterClean.h"
#include "game/minigames/bedtime/Sleep_TeethCleanState.h"
#include "game/shell/Panel.h"

class Sleep_WashFaceState : public MiniGamePhares {
public:
    static constexpr float kZoom = 2;
    static constexpr float kHandInX = -250;
    static inline const Engine::Vec2 kZoomPivot{0.4f, 0.7f};

    Engine::Ref<Sleep_TeethCleanState> teethCleanState;
    std::vector<Engine::Ref<Sleep_CharacterClean>> characterCleans;  // 0 Tobbin, 1 Rude
    Engine::Ref<Sleep_CharacterClean> chooseCharacter;
    Engine::Ref<Engine::Node> moveIn;
    Engine::Ref<Engine::Node> moveOut;
    Engine::Ref<Engine::Node> handRect;
    Engine::Vec3 handfirstPos;
    Engine::Ref<Engine::Node> insideHolder;
    Engine::Ref<Sleep_KhanItems> khanItems;
    int curCharIndex = 0;

    // Starts with the first character.
    void OnInit() override;
    // Stops the bathroom's motions (the controller's switch to the bedroom).
    void OnFinish() override;

    void EndClean();
    void OnEndBrush();
    void OnEndTeeth();

protected:
    void Awake() override;
    // First activation: where the hand waits, off to the side.
    void Start() override;
    void OnDestroy() override;

private:
    void InitCharacter();
    void CallCharacter();
    void MoveCharacterIn(Engine::Action<> onArrived);
    void MoveCharacterOut();
    void CallHand();
    void ReTurnHand();
    void ReScale(Engine::Action<> onFinish);
    void OnKhanDown();
    void OnKhanDrag(Sleep_KhanItems* items);
    void OnKhanUp();
};
