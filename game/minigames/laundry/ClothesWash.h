// ClothesWash: one garment of the laundry on its holder node. The holder is draggable; the garment's
// skeleton is created into it from the laundry data, and the phases move it through four interaction
// states (put in the basin, moved to the new basin, wrung, hung up), each with its own listeners on the
// holder's trigger. ClothesDataSO is the laundry's data asset. Positions are world units.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"
#include "engine/resources/Resources.h"
#include "game/toolkit/AnimationSkeletonController.h"
#include "game/toolkit/DragObject.h"

namespace Engine {
class RectTransform;
}

// The laundry's data asset: one entry of WashSprite per garment kind (only their number is read) and,
// by garment ID, the template path of the garment's skeleton.
class ClothesDataSO : public Engine::Asset {
public:
    std::vector<std::string> WashSprite;
    std::vector<std::string> WashObjects;
};

class ClothesWash : public Engine::Component {
public:
    using SkeletonAnim = Veko::Animation::AnimationSkeletonController::SkeletonAnim;

    Engine::Ref<Engine::EventTrigger> eventTrigger;  // set in the scene
    Boundary playerBoundary;
    Engine::Vec3 deltaVt;                      // grab offset, z 0
    Engine::Ref<Engine::Node> boundaryHolder;  // none: the garment drags freely

    Engine::Action<> DropState_DropTrigger;
    Engine::Action<> DropState_PickTrigger;
    Engine::Action<ClothesWash*> ChangeState_PickTrigger;
    Engine::Action<ClothesWash*> ChangeState_DropTrigger;
    Engine::Action<ClothesWash*> SqueezeState_DropTrigger;
    Engine::Action<ClothesWash*> DryState_DropTrigger;
    Engine::Action<ClothesWash*> DryState_PickTrigger;

    Engine::Ref<Veko::Animation::AnimationSkeletonController> controller;  // made by InitClothes
    SkeletonAnim dryIdleAnim;
    SkeletonAnim wetIdleAnim;
    SkeletonAnim wetToDryAnim;
    SkeletonAnim vatAnim;
    SkeletonAnim vatIdleAnim;
    SkeletonAnim nhauIdleAnim;
    SkeletonAnim gapIdleAnim;
    Engine::Ref<Engine::Node> dirtyHolder;  // the created skeleton's last child
    int thisID = -1;
    Engine::Ref<Engine::Node> lastParent;  // parent when the hang-up state began

    int ID() const { return thisID; }
    void SetID(int id) { thisID = id; }
    Engine::RectTransform* RectTrans() const;

    // Becomes a garment of kind `Id`: its skeleton is created from the controller's data as the holder's
    // first child. An ID outside the data logs an error and creates nothing.
    void InitClothes(int Id);
    void InitDropState();
    void InitChangeState();
    void InitSqueezeState();
    void InitDryState();

    void PlayIdleClean();
    void PlayIldeWet();
    void PlayIdleNhau();
    void PlaySqueeze(Engine::Action<> onComplete);
    void PlayWetToDry();
    void HideDirty();
    void SetInteractAble(bool value);
    void InitBoundary(Engine::Node* _boundaryHolder);
    // Back under lastParent at local (0, 0, 0), at once.
    void Return();

protected:
    void Awake() override;
    virtual void OnPointerClick(Engine::PointerEventData& data);
    virtual void OnPointerDown(Engine::PointerEventData& data);
    virtual void OnPointerDrag(Engine::PointerEventData& data);
    virtual void OnPointerUp(Engine::PointerEventData& data);

private:
    using Type = Engine::EventTriggerType;
    uint64_t Listen(Type type, void (ClothesWash::*handler)(Engine::PointerEventData&));
    uint64_t Listen(Type type, Engine::Action<> reaction);
    void Unlisten(Type type, uint64_t& id);
    void AddBaseListeners();
    void PlayLoop(const SkeletonAnim& anim);

    uint64_t downListener_ = 0, upListener_ = 0, dragListener_ = 0;
    uint64_t stateUp_ = 0, stateDown_ = 0, clickListener_ = 0;
};
