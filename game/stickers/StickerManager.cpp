/*
 * Hands out stickers as rewards, flies the latest one into a button and fills the album.
 * CallGetSticker picks a random unowned id and shows the overlay; SaveSticker then adds the id to
 * the local data and raises haveJump, which the next PlayJumpIn uses up. Ids are indexes into the
 * catalogue's StickerList, and the stored list of owned ids decides both what can be won and what
 * OpenLibrary shows. Each StickerCharacter walks in when the album opens and plays a random
 * animation when tapped.
 */
#include "game/stickers/StickerManager.h"

#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/framework/Callback.h"
#include "game/framework/CoroutineManager.h"
#include "game/framework/MyLocalData.h"
#include "game/framework/RandomMaster.h"
#include "game/shell/InGamePanel.h"
#include "game/toolkit/ParticleCall.h"
#include "game/toolkit/TweenPresets.h"

using Veko::Audio::AudioPlayer;
using Veko::BinaryData::MyLocalData;
using Veko::Common::RandomMaster;

namespace {
// With no AudioPlayer nothing plays and onDone is not called, so nothing essential should hang on
// it.
void PlayOnce(const AudioClipPtr& clip, Engine::Action<> onDone = nullptr) {
    if (auto* player = AudioPlayer::Instance()) player->PlaySound(clip, false, false, std::move(onDone));
}

// Where the flying sticker lands: the middle of the button it flies into (a corner button's pivot sits on
// its corner).
Engine::Vec3 LandingPoint(const Engine::Node* target) {
    // Only x and y come from the rectangle; z stays the target's own. A button spanning 2 to 4 in
    // x and 1 to 3 in y, with its pivot at (4, 3), gives (3, 2). A target without a RectTransform
    // keeps its plain position.
    Engine::Vec3 at = target->Position();
    if (const Engine::RectTransform* rect = Engine::RectTransform::Of(target)) {
        const Engine::Vec2 middle = rect->WorldRect().Center();
        at.x = middle.x;
        at.y = middle.y;
    }
    return at;
}

// Points into the live store, so a push_back through it changes the data that SaveLocalData is
// called for. Null when there is no store.
std::vector<int>* Owned() {
    MyLocalData* store = MyLocalData::Instance();
    return store ? &store->LocalData().ListStickerOwner() : nullptr;
}
}  // namespace

// ---- StickerCharacter

void StickerCharacter::Awake() {
    // OnEnable puts the character back here, so the walk starts from the same place at each
    // opening.
    startPos = GetNode()->Position();
    if (controller) controller->InitValue();
    if (clickBtn) clickBtn->onClick.AddListener(this, [this] { PlayRandomAnim(); });
}

void StickerCharacter::OnEnable() {
    PlayIlde();
    GetNode()->SetPosition(startPos);
}

void StickerCharacter::OnDisable() {
    // A walk still running would otherwise go on moving the node against the reset in OnEnable.
    Engine::Tweens::Kill(GetNode());
}

void StickerCharacter::PlayIlde() {
    if (controller) controller->PlayAnimation(idle, true);
}

void StickerCharacter::MoveFirst() {
    // Taps stay off during the walk and the special animation, since PlayRandomAnim would cut in
    // on them; arrived turns them on again.
    if (clickBtn) clickBtn->interactable = false;
    if (controller) controller->PlayAnimation(moveAnim, true);
    if (!moveTrans) return;
    Engine::Ref<StickerCharacter> self = this;
    Engine::NodeTweens::MoveX(GetNode(), moveTrans->Position().x, WalkSeconds, Engine::Space::World)
        .OnComplete([self] {
            if (!self) return;
            PlayOnce(SoundManager::GetSound(self->specialSound));
            auto arrived = [self] {
                if (!self) return;
                self->PlayIlde();
                if (self->clickBtn) self->clickBtn->interactable = true;
            };
            if (self->controller) {
                self->controller->PlayAnimation(self->specialAnim, false, false, arrived);
            } else {
                // Without a controller no animation would call arrived, and the button would stay
                // off.
                arrived();
            }
        });
}

void StickerCharacter::PlayRandomAnim() {
    if (!controller || listAnim.empty()) return;
    const SkeletonAnim chosen = RandomMaster::RandomInList(listAnim);
    // With no list of sounds the tap falls back to the sound used on arrival. The choice is made
    // now, but the sound plays in the animation's callback, just before the idle loop resumes.
    const SoundName sound =
        listSpecialSound.empty() ? specialSound : RandomMaster::RandomInList(listSpecialSound);
    controller->PlayAnimation(chosen, false, false, Veko::BindToLifetime(this, [this, sound] {
                                  PlayOnce(SoundManager::GetSound(sound));
                                  PlayIlde();
                              }));
}

// ---- StickerManager

void StickerManager::Start() {
    HideAll();
    haveJump = false;
    listCurId.clear();
    if (quitBtn) quitBtn->OnQuitAction = Veko::BindToLifetime(this, [this] { OnQuitLibrary(); });
}

void StickerManager::HideAll() {
    if (stickerHolder) stickerHolder->SetActive(false);
    if (libraryHolder) libraryHolder->SetActive(false);
}

void StickerManager::TakeCatalogue() {
    // Called at each use, so a catalogue that ResourceData could not give earlier is picked up
    // later; one already set is kept.
    if (!dataSO && ResourceData::Instance()) dataSO = ResourceData::Instance()->GameDataSO();
}

std::vector<int> StickerManager::OwnedInCatalogue() const {
    std::vector<int> out;
    const std::vector<int>* owned = Owned();
    if (owned == nullptr || !dataSO) return out;
    const int size = static_cast<int>(dataSO->StickerList.size());
    for (int id : *owned) {
        // An id the catalogue does not have (an older or damaged file) is skipped, never indexed.
        if (id >= 0 && id < size) out.push_back(id);
    }
    return out;
}

// Rebuilt from scratch at each call, so it reflects the latest win. A catalogue of 5 with 0 and 3
// owned gives 1, 2 and 4; with no store, every id counts as unowned.
void StickerManager::CollectUnowned() {
    TakeCatalogue();
    listCurId.clear();
    if (!dataSO) return;  // no catalogue loaded: nothing to hand out
    const std::vector<int>* owned = Owned();
    for (int i = 0; i < static_cast<int>(dataSO->StickerList.size()); ++i) {
        if (owned == nullptr || std::find(owned->begin(), owned->end(), i) == owned->end())
            listCurId.push_back(i);
    }
}

bool StickerManager::AnyLeftToWin() {
    CollectUnowned();
    return !listCurId.empty();
}

int StickerManager::GetUnOwnerStickerID() {
    CollectUnowned();
    // The value -1 can't be a catalogue index, so CallGetSticker takes it as nothing to give.
    if (listCurId.empty()) return -1;
    return RandomMaster::RandomInList(listCurId);
}

void StickerManager::CallGetSticker(Engine::Action<> onComplete) {
    const int id = GetUnOwnerStickerID();
    if (id == -1) {
        if (onComplete) onComplete();
        return;
    }
    if (stickerHolder) stickerHolder->SetActive(true);
    if (stickerImage) {
        // dataSO is set here: without a catalogue the id would have been -1.
        stickerImage->sprite =
            Engine::Sprites::Get(dataSO->StickerList[static_cast<size_t>(id)].StickerMedal);
        stickerImage->GetNode()->SetLocalScale({0, 0, 0});
    }
    if (stickerParticleSystem) stickerParticleSystem->Play();
    PlayOnce(SoundManager::GetSound(SoundName::TreEmHoanHo));
    Engine::Ref<StickerManager> self = this;
    auto done = [self, id, onComplete] {
        if (self) {
            if (self->stickerParticleSystem) self->stickerParticleSystem->Stop();
            if (self->stickerHolder) self->stickerHolder->SetActive(false);
            // Saved before onComplete, so whatever that starts already finds the sticker owned and
            // haveJump raised.
            self->SaveSticker(id);
        }
        if (onComplete) onComplete();
    };
    // Both the tween's OnKill and the timer below call this. Run twice, it would start two holds,
    // and onComplete would come twice.
    Engine::Action<> grown = Veko::Once([self, done] {
        if (self) CoroutineManager::StartNewDelayTime(HoldSeconds, self.Get(), done);
    });
    // With no picture there is no growth to wait for, so the overlay lasts only the 2 s hold
    // instead of 3 s.
    if (!stickerImage) {
        grown();
        return;
    }
    // The hold follows the growth however it ends: completed, killed (OnKill runs after a completion
    // too), or ended quietly with its node, for which the timer stands in a frame after it was due.
    Engine::NodeTweens::Scale(stickerImage->GetNode(), 1.0f, PopSeconds).OnKill(grown);
    CoroutineManager::StartNewDelayTime(PopSeconds, this, grown);
}

void StickerManager::SaveSticker(int id) {
    std::vector<int>* owned = Owned();
    // An id already owned is not added twice and raises no jump. A non-null list also means the
    // store exists, which the unchecked Instance() call below relies on.
    if (owned == nullptr || std::find(owned->begin(), owned->end(), id) != owned->end()) return;
    owned->push_back(id);
    MyLocalData::Instance()->SaveLocalData();
    haveJump = true;
}

void StickerManager::PlayJumpIn(Engine::Node* trans) {
    if (!haveJump) return;
    jumpInTrans = trans;
    // Cleared at once, so one win gives one flight however often the menu calls this.
    haveJump = false;
    if (jumpHolder) jumpHolder->SetActive(true);
    if (!stickerImageJump) return;
    Engine::Node* flying = stickerImageJump->GetNode();
    // The previous flight left this node at the button with scale 0, so position and scale are
    // both reset.
    flying->SetLocalPosition({0, 0, 0});
    flying->SetLocalScale({1, 1, 1});
    // The picture is the one CallGetSticker put on the overlay, so stickerImage must still hold
    // the won sticker.
    if (stickerImage) stickerImageJump->sprite = stickerImage->sprite;
    // Comes after the sprite is assigned, because the native size is taken from it.
    stickerImageJump->SetNativeSize();
    ParticleCall::Instance()->CallNonMovingParticle(ParticleAimNonMoveName::Sao);
    Engine::Ref<StickerManager> self = this;
    CoroutineManager::StartNewDelayTime(1, this, [self] {
        if (!self || !self->stickerImageJump || !self->jumpInTrans) return;
        Engine::Node* node = self->stickerImageJump->GetNode();
        // The sticker keeps its size for most of the flight, so a child can follow it, and shrinks
        // into the button as it arrives; a sparkle bursts there.
        Engine::NodeTweens::Scale(node, 0.0f, FlySeconds).SetEase(Engine::Ease::InCubic);
        // The landing point is fixed as the flight starts, and worked out again for the sparkle in
        // case the button has moved. The shrink runs over the same 0.5 s: halfway, the cubic ease
        // leaves the scale at 1 - 0.125 = 0.875.
        Engine::NodeTweens::Move(node, LandingPoint(self->jumpInTrans.Get()), FlySeconds,
                                 Engine::Space::World)
            .OnComplete([self] {
                if (!self || !self->jumpInTrans) return;
                if (Engine::ParticleSystem* sparkle = self->jumpSparkle.Get()) {
                    sparkle->GetNode()->SetPosition(LandingPoint(self->jumpInTrans.Get()));
                    sparkle->Play();
                }
                Veko::Common::TweenPresets::Instance()->ScaleConfirm(self->jumpInTrans.Get(), [self] {
                    if (self && self->jumpHolder) self->jumpHolder->SetActive(false);
                });
            });
    });
}

void StickerManager::OpenLibrary() {
    HideAll();
    // Activated before MoveFirst: a character beneath this holder goes back to its start and idles
    // in OnEnable, which would spoil a walk already begun.
    if (libraryHolder) libraryHolder->SetActive(true);
    ShowLibary();
    stickerHolderIndex = 0;
    OpenHolder();
    for (const auto& character : characters) {
        if (character) character->MoveFirst();
    }
}

void StickerManager::ShowLibary() {
    TakeCatalogue();
    if (leftBtn) leftBtn->SetActive(false);
    if (rightBtn) rightBtn->SetActive(false);
    // Slots are cleared first, so none keeps a sticker from an earlier opening. With nothing owned
    // the album stays empty, without arrows or voice.
    for (const auto& slot : imageList) {
        if (slot) slot->GetNode()->SetActive(false);
    }
    const std::vector<int> owned = OwnedInCatalogue();
    const size_t n = owned.size();
    if (n == 0) return;
    // With 7 stickers the arrows stay hidden; with 8 they appear.
    if (n > 7) {
        PlayOnce(SoundManager::GetVoice(VoiceName::Medal_WoaYouHave));
        if (leftBtn) leftBtn->SetActive(true);
        if (rightBtn) rightBtn->SetActive(true);
    } else {
        PlayOnce(SoundManager::GetVoice(VoiceName::Medal_LetCollectMore));
    }
    // Slots follow the order of winning, not the ids: owned ids 4 and 1 put entry 4 in the first
    // slot and entry 1 in the second. Stickers beyond the last slot are not shown.
    for (size_t k = 0; k < n && k < imageList.size(); ++k) {
        Engine::Image* slot = imageList[k].Get();
        if (slot == nullptr) continue;
        slot->GetNode()->SetActive(true);
        slot->sprite = Engine::Sprites::Get(dataSO->StickerList[static_cast<size_t>(owned[k])].StickerMedal);
        slot->SetNativeSize();
    }
}

void StickerManager::OpenHolder() {
    for (const auto& page : listSikerHolder) {
        if (page) page->SetActive(false);
    }
    // An index outside the list leaves every page off.
    if (stickerHolderIndex >= 0 && static_cast<size_t>(stickerHolderIndex) < listSikerHolder.size()) {
        if (Engine::Node* page = listSikerHolder[static_cast<size_t>(stickerHolderIndex)].Get())
            page->SetActive(true);
    }
}

void StickerManager::MoveLibraryUp() {
    const int pages = static_cast<int>(listSikerHolder.size());
    // Guards the remainder below against division by zero.
    if (pages == 0) return;
    stickerHolderIndex = (stickerHolderIndex + 1) % pages;
    OpenHolder();
}

void StickerManager::MoveLibraryDown() {
    const int pages = static_cast<int>(listSikerHolder.size());
    if (pages == 0) return;
    // Adding pages keeps the dividend from going negative: from page 0 of 3, (0 - 1 + 3) % 3 is 2,
    // whereas -1 % 3 is -1 in C++.
    stickerHolderIndex = (stickerHolderIndex - 1 + pages) % pages;
    OpenHolder();
}

void StickerManager::ShowParticle(Engine::Node* trans) {
    ParticleCall::Instance()->CallObjectParicle(trans);
}

void StickerManager::OnQuitLibrary() {
    Engine::Ref<StickerManager> self = this;
    // The album is hidden in the callback handed to ShowMenu, so it stays up until the panel runs
    // it.
    InGamePanel::Instance()->ShowMenu(
        [self] {
            if (self) self->HideAll();
        },
        true);
}
