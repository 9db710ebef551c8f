// Sticker rewards: StickerManager hands out an unowned sticker at the end of a mini-game (reward overlay,
// saved in the data file before the caller goes on), lets it fly into the menu's album button on the next
// menu visit, and shows the album. StickerCharacter is one of the album's two characters. Lives with the
// game scene.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "game/audio/SoundName.h"
#include "game/framework/Singleton.h"
#include "game/shell/GameData.h"
#include "game/shell/IntroMenu.h"
#include "game/toolkit/AnimationSkeletonController.h"

class StickerCharacter : public Engine::Component {
public:
    static constexpr float WalkSeconds = 0.5f;  // scaled

    Engine::Ref<Veko::Animation::AnimationSkeletonController> controller;
    SkeletonAnim idle, moveAnim, specialAnim;
    std::vector<SkeletonAnim> listAnim;  // for taps
    Engine::Ref<Engine::Button> clickBtn;
    Engine::Ref<Engine::Node> moveTrans;  // where it walks to when the album opens
    SoundName specialSound = SoundName::Button;
    std::vector<SoundName> listSpecialSound;
    Engine::Vec3 startPos;

    void PlayIlde();
    void MoveFirst();
    void PlayRandomAnim();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

class StickerManager : public SingletonFree<StickerManager> {
public:
    static constexpr float PopSeconds = 1.0f;   // the medal grows in, scaled
    static constexpr float HoldSeconds = 2.0f;  // then stays, scaled
    static constexpr float FlySeconds = 0.5f;   // the won sticker's flight into the album button, scaled

    Engine::Ref<Engine::Node> stickerHolder;  // the reward overlay; takes every touch while shown
    Engine::Ref<Engine::Image> stickerImage;
    Engine::Ref<Engine::ParticleSystem> stickerParticleSystem;
    Engine::Ref<Engine::Node> libraryHolder;
    Engine::Ref<QuitBtn> quitBtn;
    std::vector<Engine::Ref<Engine::Image>> imageList;       // album slots, in album order over the pages
    std::vector<Engine::Ref<Engine::Node>> listSikerHolder;  // the album's pages
    std::vector<Engine::Ref<StickerCharacter>> characters;
    Engine::Ref<Engine::Node> leftBtn, rightBtn;
    Engine::Ref<Engine::Node> jumpHolder;
    Engine::Ref<Engine::Image> stickerImageJump;
    Engine::Ref<Engine::ParticleSystem> jumpSparkle;  // bursts where the flying sticker lands, if set
    std::shared_ptr<InGameDataSO> dataSO;             // the catalogue; taken from ResourceData when not set

    int stickerHolderIndex = 0;
    Engine::Ref<Engine::Node> jumpInTrans;
    bool haveJump = false;
    std::vector<int> listCurId;

    // Hands out a sticker; onComplete runs once in every case: at once when none is left to win, else
    // after the overlay (3 s), once the sticker is saved.
    void CallGetSticker(Engine::Action<> onComplete);
    void PlayJumpIn(Engine::Node* trans);
    void OpenLibrary();
    void MoveLibraryUp();
    void MoveLibraryDown();
    void ShowParticle(Engine::Node* trans);
    // The owned ids that name a catalogue entry, in the order won.
    std::vector<int> OwnedInCatalogue() const;
    // Whether the catalogue has a sticker not owned yet (what the next win would hand out).
    bool AnyLeftToWin();

protected:
    void Start() override;

private:
    void HideAll();
    int GetUnOwnerStickerID();
    void CollectUnowned();  // listCurId = the catalogue's ids not owned yet
    void SaveSticker(int id);
    void ShowLibary();
    void OpenHolder();
    void OnQuitLibrary();
    void TakeCatalogue();
};
