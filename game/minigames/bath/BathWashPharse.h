// BathWashPharse: what both characters' bath phases share. The task counter (animations other steps wait
// for), the pulsing hint on the next tool, the confirm button that swings in when the washing is done, the
// hand-over to the dance and, behind the curtain, to dressing, and the way back to the choice screen. A
// character's phase derives from it and says which dance, which character, and what the hint points at.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "game/minigames/bath/BathDisco.h"
#include "game/minigames/bath/ChangeParseMinigame.h"
#include "game/shell/GameTypes.h"
#include "game/shell/IntroMenu.h"
#include "game/shell/Panel.h"
#include "game/shell/SpashScreen.h"

// Turns a confirm button to `angle` degrees about the view axis over 1 s (InOutBack); it takes no taps
// while it turns and takes them again at the end, then `then` runs. `turn` holds the running turn, which a
// new one replaces.
void TurnConfirmButton(Engine::Button* button, float angle, Engine::Tween& turn,
                       Engine::Action<> then = nullptr);

class BellyPharse;

class BathWashPharse : public MiniGamePhares {
public:
    static constexpr float ButtonTurnSeconds = 1;  // the confirm button's swing, scaled
    static constexpr float HintPulseSeconds = 5;   // how long the hint pulses before it rests again
    static constexpr float DanceSeconds = 4;       // from the disco ball's landing to the curtain

    Engine::Ref<QuitBtn> quitBtn;
    Engine::Ref<Engine::Button> confirmBtn;  // rests turned 90 degrees away, shown at 0
    Engine::Ref<ChangeParseMinigame> changeParse;
    Engine::Ref<Engine::Node> bathPharse;  // the whole bath scene
    std::vector<int> listTaskRunning;
    Engine::Tween tweenScaleObj;
    Engine::RoutineHandle iDelayTimeTutorial;
    int delaytimeTutorial = 3;  // seconds of quiet before the hint pulses

    // ---- task counter
    void ResiterTaskRunning();
    // Takes one task away; nothing when there is none.
    void RemoveTaskRunning();
    // Calls `action` once, on the first frame (from the next one on) that finds no task running.
    Engine::RoutineHandle WaitUntilTaskFinish(Engine::Action<> action);

    // ---- hint: 3 s of quiet, then `obj` pulses to 1.2 times its rest scale and back (0.5 s each way)
    // for 5 s, then StartTutorial chooses again. One cycle at a time: starting one ends the running one.
    void StartScaleObj(Engine::Node* obj);
    // Ends the whole cycle (the quiet wait or the pulse); the pulsing node gets its rest scale back.
    void StopScale();
    // Starts the hint on whatever the child should do next.
    virtual void StartTutorial() = 0;

    // ---- confirm: each turn takes 1 s (InOutBack) and the button takes no taps while it turns.
    void CallBtn();
    void HideBtn();

    // ---- the end of the washing: the dance, then dressing behind the curtain.
    void CallDancingState();

    // The phase's quit: the curtain, then back to the choice screen.
    virtual void OnQuit();
    void OnFinish() override;

protected:
    void Start() override;
    virtual CharacterEnum Who() const = 0;
    virtual BathDisco* Dance() const = 0;
    // Shows the dance node and prepares the party.
    virtual void InitDance() = 0;
    // The character dances, looping.
    virtual void PlayDancing() = 0;
    // The child tapped confirm: the button swings away; at the end of the frame the hint stops, the tool in
    // hand is put away and the finish sound plays; once no task runs, the pointer and the water stop and
    // the dance begins.
    virtual void OnConfirm();
    // Puts away the tool in hand, if any.
    virtual void ReturnAllItem() {}
    // Stops the water on the character, if it runs.
    virtual void StopWater() {}
    virtual SpashTheme QuitTheme() const { return SpashTheme::Theme3; }
    // The game's blocker over the bath: on, no touch reaches it.
    static void SetBlock(bool on);
    // Starts a zoomed close-up visit (the belly, the legs) once the zoom is in: shown, told whether it is
    // already clean, started; touches come back; its own finish and the quit button both leave through
    // `leave`.
    void OpenCloseUp(BellyPharse* closeUp, bool isClean, Engine::Action<> leave);

private:
    static Engine::Routine HintCycle(Engine::Ref<BathWashPharse> self, Engine::Ref<Engine::Node> obj);
    static Engine::Routine WaitTasks(Engine::Ref<BathWashPharse> self, Engine::Action<> action);
    Engine::Tween confirmTurn_;
};
