// BathStandInPharse: a character's bath phase with nothing to wash yet: the bath scene, the quit, the
// confirm button standing ready, then the dance and dressing. It plays the whole frame of a bath until
// that character's washing steps take its place.
#pragma once

#include "game/minigames/bath/BathDisco.h"
#include "game/minigames/bath/BathWashPharse.h"

class BathStandInPharse : public BathWashPharse {
public:
    CharacterEnum character = CharacterEnum::Tobbin;
    Engine::Ref<Veko::Animation::AnimationSkeletonController> characterAnim;  // the character in the bath
    Engine::Ref<BathDisco> dancePharse;
    SkeletonAnim idleAnim{"idle", {}};
    SkeletonAnim danceAnim{"dance", {}};

    void OnInit() override;
    void StartTutorial() override;

protected:
    void Awake() override;
    CharacterEnum Who() const override { return character; }
    BathDisco* Dance() const override { return dancePharse.Get(); }
    void InitDance() override;
    void PlayDancing() override;
};
