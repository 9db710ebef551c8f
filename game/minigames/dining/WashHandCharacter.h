// The characters at the dining's sink. WashHandCharacter is a character's body (walking, showing its
// dirty hands, lathering, showing the clean hands); WashHand_HandCharacter is its pair of hands, a
// skeleton of its own drawn over the basin (dirty, held up dirty, lathering).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/toolkit/AnimationSkeletonController.h"

class WashHandCharacter : public Engine::Component {
public:
    using SkeletonAnim = Veko::Animation::AnimationSkeletonController::SkeletonAnim;

    Engine::Ref<Veko::Animation::AnimationSkeletonController> characterController;
    SkeletonAnim washHandClean;      // rubbing clean hands, once
    SkeletonAnim washHandCleanLoop;  // lathering, looping
    SkeletonAnim washHandDirtyLoop;  // holding up dirty hands, looping
    SkeletonAnim washHandDirty;      // showing dirty hands, once
    SkeletonAnim move;               // walking, looping

    void PlayMove();
    // washHandDirty once, then washHandDirtyLoop looping and `onComplete`.
    void Character_PlayHandDirty(Engine::Action<> onComplete);
    void Character_PlayhandDirtyLoop();
    void Character_PlayhandCleanLoop();
    // washHandClean once, then `onComplete` (the last pose stays).
    void Character_PlayHandClean(Engine::Action<> onComplete);

protected:
    void Awake() override;
};

class WashHand_HandCharacter : public Engine::Component {
public:
    using SkeletonAnim = Veko::Animation::AnimationSkeletonController::SkeletonAnim;

    Engine::Ref<Veko::Animation::AnimationSkeletonController> handController;
    SkeletonAnim handDirty;      // once
    SkeletonAnim handDirtyLoop;  // looping
    SkeletonAnim handWash;       // lathering, looping

    // The hands' picture fully shown or fully transparent, at once.
    void SetHandVisible(bool value);
    bool HandVisible() const;
    // handDirty once, then handDirtyLoop looping and `onComplete`.
    void Hand_PlayHandDirty(Engine::Action<> onComplete);
    void Hand_HandDirtyLoop();
    void Hand_HandCleanLoop();
    // Shows or hides the hands' node.
    void SetHandAble(bool value);

protected:
    void Awake() override;
};
