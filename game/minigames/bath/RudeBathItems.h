// The six things Rude's bath hands the child, each a BathItem on a shelf node: the tools (the hair puff
// RudeHeadItems, the legs item RudeFootitems, the bath bomb BathBomItems) and the toys (BallItems,
// DuckItems, RudeBubbleItems). All but the legs item follow the finger; letting go of one counts as a tap
// on it, which picks it up, wherever it was let go. The hair puff is pressed instead: a press picks it up,
// dragging scrubs, letting go puts it away. Every item goes back to local (0, 0) and scale 1 on its shelf.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/minigames/bath/BathItem.h"
#include "game/minigames/bath/RudeBathCharacter.h"
#include "game/shell/Panel.h"
#include "game/toolkit/DragObject.h"

class BathGame_RudePharse_Controller;

// What the draggable items share: the phase, the pointer-event trigger, the shelf, and following the
// finger with the grab offset kept (clamped when a boundary holder is set). Each class guards the three
// pointer handlers its own way.
class RudeDraggedItem : public BathItem {
public:
    Engine::Ref<MiniGamePhares> pharseController;
    Engine::Ref<Engine::EventTrigger> eventTrigger;
    Engine::Ref<Engine::Node> boundaryHolder;
    Engine::Ref<Engine::Node> lastparent;  // the shelf: the parent at creation
    Boundary playerBoundary;
    Engine::Vec3 deltaVt;  // grab offset, z 0

    void Init(MiniGamePhares* miniGamePhares) override { pharseController = miniGamePhares; }
    // Reads the drag limits from the holder's four markers.
    void InitBoundary(Engine::Node* _boundaryHolder);

protected:
    // Notes the shelf and registers the listeners: the play tap first for a toy that has one, then down,
    // up and drag.
    void Awake() override;
    virtual bool HasPlayTap() const { return false; }
    virtual void OnPlayTap() {}
    virtual void OnPointerDown(Engine::PointerEventData& data);
    virtual void OnPointerDrag(Engine::PointerEventData& data);
    virtual void OnPointerUp(Engine::PointerEventData& data);
    BathGame_RudePharse_Controller* Phase() const;
    // Back under the shelf at local 0 and scale 1, its motions killed.
    void BackOnShelf();
};

// A toy: out of play (isStop) on its shelf; the phase says when its button takes taps.
class RudeToyItem : public RudeDraggedItem {
public:
    bool isStop = true;

    // The button takes taps when `value`; isStop is the opposite.
    void SetAbleClick(bool value);
    // In play (`value`): the button takes no taps and isStop is clear; out of play the reverse.
    void SetPlayAble(bool value);
};

class BallItems : public RudeToyItem {
public:
    Engine::Ref<RudeWaterAnim> water;
    Engine::Ref<RudeWaterAnim> water2;

    void Init(MiniGamePhares* miniGamePhares) override;
    void OnCall(Engine::Action<> onComplete = nullptr) override;
    void OnHide(Engine::Action<> onComplete = nullptr) override;
    void SetAbleWater(bool value);
    void Return();

protected:
    // The ball drags while it is out of play (on the shelf or flying), not while Rude holds it.
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerDrag(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
    void OnDisable() override;
};

class DuckItems : public RudeToyItem {
public:
    static constexpr float kSplashSeconds = 0.3f;

    Engine::Ref<RudeWaterAnim> water;   // the splash
    Engine::Ref<RudeWaterAnim> water2;  // the ripples
    bool isPlayState = false;           // picked up: no drag, no release

    void Init(MiniGamePhares* miniGamePhares) override;
    void OnCall(Engine::Action<> onComplete = nullptr) override;
    void OnHide(Engine::Action<> onComplete = nullptr) override;
    void SetAbleWater(bool value);
    void Return();
    // A splash, 0.3 s later ripples, then onComplete.
    void PlayLandOnWater(Engine::Action<> onComplete);
    void CallWaterMove();      // splashing while it swims
    void StopCallWaterMove();  // ripples again

protected:
    bool HasPlayTap() const override { return true; }
    void OnPlayTap() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerDrag(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;

private:
    static Engine::Routine LandOnWater(Engine::Ref<DuckItems> self, Engine::Action<> onComplete);
};

class RudeBubbleItems : public RudeToyItem {
public:
    Engine::Ref<Engine::ParticleSystem> bubble;
    bool isPlayState = false;

    void OnCall(Engine::Action<> onComplete = nullptr) override;
    void OnHide(Engine::Action<> onComplete = nullptr) override;
    // Back on the shelf; the pivot the phase gave it stays (its rest pivot hides that).
    void Return();

protected:
    bool HasPlayTap() const override { return true; }
    // In play: Rude blows at once.
    void OnPlayTap() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerDrag(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
};

class RudeHeadItems : public RudeDraggedItem {
public:
    static constexpr float kReturnSeconds = 0.3f;

    Engine::Vec3 starPos;  // world position at creation
    bool isStop = false;
    Engine::Action<RudeHeadItems*> OnDragTrigger;

    void OnCall(Engine::Action<> onComplete = nullptr) override;
    void OnHide(Engine::Action<> onComplete = nullptr) override;
    // The trigger and the button together.
    void SetAbleClick(bool value);
    void InitClean();  // scrubbing on; the button takes no taps
    void StopClean();  // scrubbing off; the button takes taps
    // Under the shelf, sliding home (0.3 s) with every touch ignored, then tappable again.
    void Return();

protected:
    void Awake() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerDrag(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;

private:
    // Picked up off the shelf it follows the finger freely until it is over her hair; from then on it
    // keeps to the hair's limits.
    bool inBoundary_ = false;
};

class BathBomItems : public RudeDraggedItem {
public:
    static constexpr float kShrinkSeconds = 0.3f;
    static constexpr float kSinkSeconds = 0.2f;

    Engine::Ref<Engine::Node> water;       // the splash
    Engine::Ref<Engine::Image> jumpTrans;  // the bomb picture that flies
    Engine::Ref<Engine::Image> curImg;     // the bomb picture on the shelf

    void Init(MiniGamePhares* miniGamePhares) override;
    void OnCall(Engine::Action<> onComplete = nullptr) override;
    void OnHide(Engine::Action<> onComplete = nullptr) override;
    void ChangeCurBomImg(Engine::SpritePtr sprite);
    void ChangeJumpTrans(Engine::SpritePtr sprite);
    // Hops to world `pos` (under `jumHolder` when given) shrinking to 0.8; on landing the flying picture
    // takes the shelf's, the splash shows and the bomb sinks (0.2 s); then back on the shelf, the splash
    // hidden, onComplete.
    void JumpTo(Engine::Vec3 pos, Engine::Node* jumHolder = nullptr, Engine::Action<> onComplete = nullptr);
    void Return();

protected:
    // Always dragged; letting go picks it up.
    void OnPointerUp(Engine::PointerEventData& data) override;
    void OnDestroy() override;
};

// The legs item: tapped, not dragged; picking it up opens the legs close-up.
class RudeFootitems : public BathItem {
public:
    Engine::Ref<MiniGamePhares> pharseController;

    void Init(MiniGamePhares* miniGamePhares) override { pharseController = miniGamePhares; }
    void OnCall(Engine::Action<> onComplete = nullptr) override;
    void OnHide(Engine::Action<> onComplete = nullptr) override;
};
