// BellyPharse: a close-up cleaned with a soap. A dirty visit has mud patches (each fades by 0.4 per
// touch), germs that hop away when touched and lather that comes up under the soap; a clean visit has a
// wet layer to wipe through the shared scratch surface. Letting go of the soap when the work is done ends
// the visit: stars, 2 s, an interstitial break, then OnFinishAction. Tobbin's belly and Rude's legs each
// have one, with their own scene content.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/effects/Animators.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/minigames/bath/TobbinBellyState_Soap.h"
#include "game/minigames/bath/TobbinBellyState_ViKhuan.h"
#include "game/shell/Panel.h"
#include "game/toolkit/RectDetection.h"

class BellyPharse : public MiniGamePhares {
public:
    static constexpr float kPatchStep = 0.4f;    // opacity a patch loses per touch
    static constexpr float kCleanWipe = 0.2f;    // wiped fraction a clean visit must pass
    static constexpr float kFinishDelay = 2.0f;  // seconds, scaled
    static constexpr float kLatherGrowSeconds = 0.3f;

    Engine::Ref<Engine::Node> cleanHolder;
    Engine::Ref<Engine::Node> dirtyHolder;
    Engine::Ref<Engine::Node> viKhuanHolder;
    Engine::Ref<Engine::Node> viKhuanMoveOut;
    Engine::Ref<Engine::Node> soapHolder;
    std::vector<Engine::Ref<Engine::StateAnimator>> listSoap;
    std::vector<Veko::ActionLib::RectDetection> listSoapRect;
    std::vector<Engine::Vec3> lastSoapScale;
    std::vector<Engine::Ref<Engine::Image>> _listDirtyImg;
    std::vector<Engine::Ref<TobbinBellyState_ViKhuan>> _listViKhuan;
    Engine::Ref<Engine::Image> waterHolder;
    Engine::Ref<TobbinBellyState_Soap> soap;
    Engine::Ref<Engine::ParticleSystem> startPar;
    bool isClean = false;
    Engine::Vec3 soapFirstPos;
    float cleanWaterProgress = 0;
    Engine::Action<> OnFinishAction;
    Veko::ActionLib::RectDetection rectDetection;

    bool IsClean() const { return isClean; }
    void SetIsClean(bool value) { isClean = value; }
    // Between a finished visit's let-go and its OnFinishAction.
    bool IsFinishing() const { return finishing_; }

    void OnInit() override;
    // Ends the visit: the soap's handlers come off, the soap goes back, a finish still pending is dropped
    // and the germs' hum stops.
    void OnFinish() override;

    void SoapDrag(TobbinBellyState_Soap* soap);
    void OnBuubleDrag(TobbinBellyState_Soap* soap);
    void OnDragup(TobbinBellyState_Soap* soap);

protected:
    void Awake() override;

private:
    void RemoveHandlers();
    void FinishLater();
    float CanvasScale() const;
    std::vector<Engine::Ref<Engine::Node>> soapNodes_;  // the lather bubbles, same order as listSoap
    uint64_t dragSoap_ = 0, dragBubble_ = 0, upId_ = 0;
    bool finishing_ = false;
    uint64_t visit_ = 0;  // bumped by every OnInit and OnFinish, so a late break callback is ignored
    Engine::Tween finishDelay_;
};
