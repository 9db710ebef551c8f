// WashHandDirectState: the close-up of a character's hands at the sink. It pops open with the germs, the
// dirt spots and the unblown soap bubbles; a grown-up's hand brings the soap in from the side. Each drag
// of the soap knocks off at most one germ, fades every dirt spot under it and grows at most one bubble;
// when the child lets go with no germ and no spot left, the soap leaves, the close-up shrinks away and
// OnComplete is told. One close-up serves both characters: each opening starts it afresh.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "game/minigames/bath/TobbinBellyState_ViKhuan.h"
#include "game/minigames/laundry/RubState_Soap.h"
#include "game/shell/Panel.h"
#include "game/toolkit/RectDetection.h"

class WashHandDirectState : public MiniGamePhares {
public:
    static constexpr float kDirtStep = 0.2f;  // alpha a spot loses per drag over it
    static constexpr float kHandInX = -100;   // the hand's anchored x once it has brought the soap
    static constexpr float kHandSeconds = 1;  // the hand bringing the soap
    static constexpr float kHandBackSeconds = 0.5f;
    static constexpr float kBubbleSeconds = 0.5f;
    static constexpr float kLeaveSeconds = 1;  // from the last let-go to the shrink

    Engine::Ref<Engine::Node> holder;
    bool isEnd = false;
    bool isTobbin = true;
    Engine::Ref<Engine::Node> handRect;
    Engine::Ref<RubState_Soap> soap;
    Engine::Ref<Engine::Node> bubbleHolder;
    Engine::Vec3 handfirstPos;
    std::vector<Engine::Ref<Engine::Node>> _listBubble;
    std::vector<Veko::ActionLib::RectDetection> listBubbleRectDetection;
    Engine::Ref<Engine::Node> tbHand;
    Engine::Ref<Engine::Node> rudeHand;
    Engine::Ref<Engine::Node> viKhuanHolder;
    Engine::Ref<Engine::Node> viKhuanMoveOut;
    Engine::Ref<Engine::Node> dirtyHolder;
    int dirtyIndex = 0;
    std::vector<Engine::Ref<Engine::Image>> _listDirtyImg;
    std::vector<Veko::ActionLib::RectDetection> listdirtyDetection;
    int vikhuanIndex = 0;
    std::vector<Engine::Ref<TobbinBellyState_ViKhuan>> _listViKhuan;
    std::vector<Veko::ActionLib::RectDetection> listviKhuanDetection;
    std::vector<Engine::Vec3> viKhuanStartPos;
    Engine::Action<bool> OnComplete;

    // Opens the close-up afresh for Tobbin's hands (true) or Rude's (false).
    void OnInit(bool isTB);
    void OnInit() override {}
    // Closes the close-up: the sound, the shrink, and OnComplete(isTobbin) as it starts.
    void OnFinish() override;

    // The soap's reactions.
    void SoapDown();
    void SoapUp();
    void TriggerViKhuan(RubState_Soap* s);
    void TriggerDirty(RubState_Soap* s);
    void TriggerBubble(RubState_Soap* s);
    void InitSoap();
    void CheckEnd();
    void ReTurnHand();

protected:
    // The creation step: the hit areas are taken here, so the close-up stands at full size in place.
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
};
