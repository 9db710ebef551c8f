/*
 * Drives the intro and the menu up to the point where InGamePanel changes the screen.
 * IntroContoller starts the music, greetings and pulsing button, and its play button asks for the
 * menu. In the menu, an item reports its tap to MenuManager, which locks the controls, zooms the
 * item and spotlight, plays the item's animation and, after a delay, requests the mini-game.
 * Unlock undoes all of that, both when the menu opens again and when no panel could be opened.
 */
#include "game/shell/IntroMenu.h"

#include "engine/tween/NodeTweens.h"
#include "game/analytics/GAManager.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/framework/Callback.h"
#include "game/framework/CoroutineManager.h"
#include "game/framework/RandomMaster.h"
#include "game/shell/InGamePanel.h"
#include "game/shell/SpashScreen.h"
#include "game/stickers/StickerManager.h"
#include "game/tutorial/TutorialManager.h"

using Veko::Audio::AudioPlayer;
using Veko::Common::RandomMaster;

namespace {
// Without an audio player nothing plays and onDone is not called, so no essential step may depend
// on it.
void PlayOnce(const AudioClipPtr& clip, Engine::Action<> onDone = nullptr) {
    if (auto* player = AudioPlayer::Instance()) player->PlaySound(clip, false, false, std::move(onDone));
}
}  // namespace

Engine::Tween ScaleOver(Engine::Node* node, float to, float seconds, Engine::Action<> onDone) {
    Engine::Tween tween = Engine::NodeTweens::Scale(node, to, seconds);
    if (onDone) tween.OnComplete(std::move(onDone));
    return tween;
}

// ---- QuitBtn

void QuitBtn::OnQuit() {
    if (OnQuitAction) OnQuitAction();
}

// Only this component's own listener is replaced: the others (the click sound) stay. The quit runs
// first, so the sounds it stops on its way out are not the click's.
void QuitBtn::RePlaceQuitAction(Engine::Action<> action) {
    if (!quitBtn) return;
    quitBtn->onClick.RemoveListenersOf(this);
    quitBtn->onClick.AddListenerFirst(this, std::move(action));
}

void QuitBtn::Stop_RePlaceQuitAction() {
    // The listener goes through OnQuit, which reads OnQuitAction at the time of the click; the
    // owning screen may therefore set or change that action after Start.
    RePlaceQuitAction([this] { OnQuit(); });
}

// ---- IntroCharacter

void IntroCharacter::Awake() {
    if (clickBtn) clickBtn->onClick.AddListener(this, [this] { PlayRandomAnim(); });
    if (skeletonController) skeletonController->InitValue();
}

void IntroCharacter::OnDisable() {
    if (skeletonController) skeletonController->StopCurrentAnimation();
}

void IntroCharacter::PlaySound() {
    PlayOnce(SoundManager::GetSound(soundName));
    PlayAnim();
}

// Repeats happyAnim by passing itself as the completion of a single, non-looping play, so the
// greeting goes on until another animation replaces it or OnDisable stops it.
void IntroCharacter::PlayAnim() {
    if (!skeletonController) return;
    skeletonController->PlayAnimation(happyAnim, false, false,
                                      Veko::BindToLifetime(this, [this] { PlayAnim(); }));
}

void IntroCharacter::PlayRandomAnim() {
    // With no tap animations the whole tap is ignored, special sound included.
    if (!skeletonController || listAnim.empty()) return;
    const SkeletonAnim chosen = RandomMaster::RandomInList(listAnim);
    if (!listSpecialSound.empty())
        PlayOnce(SoundManager::GetSound(RandomMaster::RandomInList(listSpecialSound)));
    // When the tap animation ends, PlayAnim takes over and the character returns to its happy
    // loop.
    skeletonController->PlayAnimation(chosen, false, false,
                                      Veko::BindToLifetime(this, [this] { PlayAnim(); }));
}

// ---- IntroContoller

void IntroContoller::Start() {
    if (playBRn) playBRn->onClick.AddListener(this, [this] { OpenMenu(); });
}

void IntroContoller::OnInit() {
    if (auto* player = AudioPlayer::Instance()) {
        player->PlayMusic(SoundManager::GetMusic(MusicName::Home), true, true);
        player->PlaySound(SoundManager::GetVoice(VoiceName::Wellcome));
    }
    for (const auto& character : characterList) {
        if (character) character->PlaySound();
    }
    ScaleBtn();
}

void IntroContoller::ScaleBtn() {
    if (!playBRn) return;
    Engine::Node* button = playBRn->GetNode();
    // OnInit runs again each time the intro reopens. Ending the old pulse first keeps two tweens
    // from driving one scale, and its OnKill puts the button back to 1, so the new pulse starts
    // from there: 1 to 1.1 in 0.5 s and back in another 0.5 s, without end.
    Engine::Tweens::Kill(button);
    Engine::Ref<Engine::Node> target = button;
    Engine::NodeTweens::Scale(button, PulseScale, PulseSeconds)
        .SetLoops(-1, Engine::LoopType::Yoyo)
        .OnKill([target] {
            if (target) target->SetLocalScale({1, 1, 1});
        });
}

void IntroContoller::OpenMenu() {
    GAManager::Instance()->LogEvent("button_click_play");
    if (auto* player = AudioPlayer::Instance())
        player->StopSound(SoundManager::GetVoice(VoiceName::Wellcome));
    Engine::Ref<Engine::Node> node = GetNode();
    // The intro hides itself in the onShow callback, which ShowMenu runs after activating the
    // menu; hiding it here would leave nothing on screen in between.
    InGamePanel::Instance()->ShowMenu(
        [node] {
            if (node) node->SetActive(false);
        },
        false);
}

// ---- MenuItems

void MenuItems::Start() {
    if (clickBtn) clickBtn->onClick.AddListener(this, [this] { OnClick(); });
    if (animHolder) {
        // The list is rebuilt from the holder's direct children, so entries set beforehand are
        // lost when a holder exists; animators deeper in the tree are not found.
        listAnimation.clear();
        for (size_t i = 0; i < animHolder->ChildCount(); ++i) {
            if (auto* animator = animHolder->GetChild(i)->GetComponent<Engine::StateAnimator>()) {
                listAnimation.push_back(animator);
            }
        }
    }
    if (skeletonController) skeletonController->InitValue();
    if (skeletonController2) skeletonController2->InitValue();
}

void MenuItems::SetAble(bool value) {
    if (clickBtn) clickBtn->interactable = value;
}

void MenuItems::OnClick() {
    if (OnClickAction) OnClickAction(this);
}

void MenuItems::PlayIldeAnim() {
    if (skeletonController) skeletonController->PlayAnimation(idle, true);
    if (skeletonController2) {
        if (hideWhenIlde) {
            skeletonController2->GetNode()->SetActive(false);
        } else {
            skeletonController2->PlayAnimation(idle2, true);
        }
    }
    for (const auto& animator : listAnimation) {
        if (animator) animator->SetEnabled(true);
    }
}

void MenuItems::PlayAnim() {
    if (skeletonController) skeletonController->PlayAnimation(anim, true);
    if (skeletonController2) {
        // PlayIldeAnim may have deactivated this second skeleton, so its node has to be active
        // again before it can animate.
        if (hideWhenIlde) skeletonController2->GetNode()->SetActive(true);
        skeletonController2->PlayAnimation(anim2, true);
    }
    // Playback mode: the items' own state machines stop driving their animators.
    for (const auto& animator : listAnimation) {
        if (animator) animator->SetEnabled(false);
    }
}

// ---- MenuManager

void MenuManager::Start() {
    if (openLibraryBtn) openLibraryBtn->onClick.AddListener(this, [this] { CallLibrary(); });
    if (quitBtn) {
        quitBtn->onClick.AddListener(this, [this] {
            Engine::Ref<Engine::Node> node = GetNode();
            // The menu node is hidden through the curtain callback, not at the click, so it stays
            // up until then.
            InGamePanel::Instance()->ShowIntro([node] {
                if (node) node->SetActive(false);
            });
        });
    }
    for (const auto& item : menuItems) {
        if (!item) continue;
        Engine::Ref<MenuManager> self = this;
        item->OnClickAction = [self](MenuItems* i) {
            if (self) self->OnClick(i);
        };
    }
}

void MenuManager::OnInit() {
    if (auto* player = AudioPlayer::Instance()) {
        player->StopMusicList();
        player->StopSoundList();
        player->PlayMusic(SoundManager::GetMusic(MusicName::Home), true, true);
    }
    if (auto* tutorial = Veko::Tutorial::TutorialManager::Instance()) tutorial->Stop();
    // The last choice left the items and buttons disabled, the chosen item enlarged and the
    // spotlight showing, so every opening starts by clearing that.
    Unlock();
    if (openLibraryBtn) StickerManager::Instance()->PlayJumpIn(openLibraryBtn->GetNode());
}

void MenuManager::Unlock() {
    if (mask) mask->GetNode()->SetActive(false);
    for (const auto& item : menuItems) {
        if (!item) continue;
        // A zoom still running would go on writing the scale after the reset to 1 below, so it is
        // ended first.
        Engine::Tweens::Kill(item->GetNode());
        item->PlayIldeAnim();
        item->SetAble(true);
        item->GetNode()->SetLocalScale({1, 1, 1});
    }
    SetControlsAble(true);
}

void MenuManager::SetControlsAble(bool able) {
    for (Engine::Button* button : {openLibraryBtn.Get(), quitBtn.Get()}) {
        if (button) button->interactable = able;
    }
}

void MenuManager::OnClick(MenuItems* items) {
    if (items == nullptr) return;
    // Both groups are disabled before anything moves; a second tap during the zoom or the delay
    // would otherwise start another mini-game.
    SetAble(false);
    SetControlsAble(false);
    PlayMask(items->GetNode());
    Engine::Ref<MenuItems> chosen = items;
    Engine::Ref<MenuManager> self = this;
    auto zoomed = [self, chosen] {
        if (!self || !chosen) return;
        chosen->PlayAnim();
        const MiniGameName name = chosen->gameName;
        // Counted from the tap, the game is requested after 0.5 s of zoom plus 2 s of delay, 2.5
        // scaled seconds in all. Only the name is captured, so the request does not need the item
        // any more.
        CoroutineManager::StartNewDelayTime(OpenDelay, self.Get(),
                                            [name] { InGamePanel::Instance()->ShowMiniGame(name); });
    };
    ScaleOver(items->GetNode(), ChosenScale, ZoomSeconds, zoomed);
}

// Shrinks the spotlight from scale 8 to 1.2 around the given node, in the same 0.5 s as the item's
// own zoom. When the mask or its target is missing, onComplete is not called; OnClick therefore
// hangs the opening of the game on the item's zoom, which needs no mask.
void MenuManager::PlayMask(Engine::Node* trans, Engine::Action<> onComplete) {
    if (!mask || trans == nullptr) return;
    mask->GetNode()->SetActive(true);
    Engine::Node* target = mask->target.Get();
    if (target == nullptr) return;
    target->SetPosition(trans->Position());
    target->SetLocalScale({8, 8, 8});
    ScaleOver(target, ChosenScale, ZoomSeconds, std::move(onComplete));
}

void MenuManager::SetAble(bool able) {
    for (const auto& item : menuItems) {
        if (item) item->SetAble(able);
    }
}

void MenuManager::CallLibrary() {
    // The album has nothing to load first, so the curtain gets a finished task. The menu node is
    // not deactivated here, unlike on the way to a mini-game.
    SpashScreen::Instance()->CallSpash([] { StickerManager::Instance()->OpenLibrary(); },
                                       Engine::Task::Completed(), 1, SpashTheme::Default);
}
