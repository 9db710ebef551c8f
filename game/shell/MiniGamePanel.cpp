/*
 * Carries a mini-game visit from OnInit through Win or Quit to Leave, with the flags in visit_
 * deciding what may still happen. A win sets ending, which shuts out a later quit; the way out
 * sets leaving, which silences callbacks wrapped by WhileVisiting. Analytics results pass through
 * LogEvent, which reads the controller's markers at that moment, so they must be updated before it
 * is called.
 */
#include "game/shell/MiniGamePanel.h"

#include "engine/platform/Log.h"
#include "engine/tween/Tween.h"
#include "game/advertising/AdsManager.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/framework/CoroutineManager.h"
#include "game/shell/GameTracker.h"
#include "game/shell/InGamePanel.h"
#include "game/shell/SpashScreen.h"
#include "game/stickers/StickerManager.h"
#include "game/tutorial/TutorialManager.h"

// The table is indexed by the enum's value, so its rows must keep the order of MiniGameName. A
// value outside the table gets row 0, the bath.
const MiniGameFacts& FactsOf(MiniGameName game) {
    static const std::array<MiniGameFacts, kMiniGameCount> kFacts = {{
        {"bath", "bath", MusicName::Tam, WinOrder::WinThenReward, "100"},
        {"laundry", "laundry", MusicName::GiatDo, WinOrder::RewardThenWin, "90"},
        {"eat", "eat", MusicName::An, WinOrder::RewardThenWin, "80"},
        {"sleep", "sleeping", MusicName::Ngu, WinOrder::RewardThenWin, "90"},
    }};
    const int i = static_cast<int>(game);
    return kFacts[static_cast<size_t>(i >= 0 && i < kMiniGameCount ? i : 0)];
}

void MiniGamePanel::Awake() {
    // Here and not at Start: Start comes the frame after OnInit, and would drop a block raised there.
    if (blockImg) blockImg->SetActive(false);
    if (quitBtn) quitBtn->OnQuitAction = Veko::BindToLifetime(this, [this] { Quit(); });
}

void MiniGamePanel::CallBlockImg(float time) {
    if (VisitOver()) return;
    if (blockImg) blockImg->SetActive(true);
    // Without this an older release would cut the new block short: a 5 s block followed at 4 s by
    // a 3 s one would open at 5 s instead of 7 s.
    StopRoutine(delayBlockTween);
    Engine::Ref<Engine::Node> block = blockImg;
    delayBlockTween = CoroutineManager::StartNewDelayTime(
        time, this,
        [block] {
            if (block) block->SetActive(false);
        },
        true);
}

void MiniGamePanel::CallBlockImg(bool isOpen) {
    // Once the visit is over a release is ignored, so the blocker that Leave puts up stays;
    // showing it is still allowed.
    if (VisitOver() && !isOpen) return;
    // By its own handle: the registry matches by a name that every delay on this panel shares, and a
    // finished one removes them all from it.
    StopRoutine(delayBlockTween);
    delayBlockTween = {};
    if (blockImg) blockImg->SetActive(isOpen);
}

void MiniGamePanel::OnInit() {
    if (VisitOver()) return;
    if (!HasData()) {
        // The asset did not load (its error is logged already): go back rather than play on nothing.
        Engine::Log::Error("MiniGame " + StartName() + ": its data did not load; back to the menu");
        Leave();
        return;
    }
    iswin = false;
    visit_.ending = false;
    // From here on, closing the application reports a "quit"; a panel that never got this far
    // reports nothing.
    visit_.started = true;
    Progress() = "0";
    NumAds() = 0;
    InGamePanel::LogLevelStart(StartName());
    GameTracker::Instance()->StartTiming();
    if (auto* player = Veko::Audio::AudioPlayer::Instance()) {
        player->PlayMusic(SoundManager::GetMusic(Music()), true, true);
    }
    if (firstScreen) firstScreen->SetActive(true);
    // Comes last so the controller starts with its progress and advert count already reset.
    // LastStep is not reset above, so this hook is the place to set it, as PlaceholderGame does.
    OnStartVisit();
}

void MiniGamePanel::LogEvent(const std::string& result) {
    const int duration = GameTracker::Instance()->StopTiming();
    InGamePanel::LogLeveEnd(EndName(), LastStep(), Progress(), std::to_string(duration),
                            std::to_string(NumAds()), result);
}

// The visit is checked when the result is called, not when it is wrapped. An empty action comes
// back empty, so callers can still test it, as ChangePhase does with afterBreak.
Engine::Action<> MiniGamePanel::WhileVisiting(Engine::Action<> action) {
    if (!action) return action;
    Engine::Ref<MiniGamePanel> self = this;
    return [self, action = std::move(action)] {
        if (self && !self->VisitOver()) action();
    };
}

// Both hops are wrapped separately: leaving before the curtain's callback skips the advert and
// `then`, while leaving during the advert skips only `then`. If the curtain or the adverts are
// absent, that hop is passed over and the next one runs directly.
void MiniGamePanel::ChangePhase(Engine::Action<> then) {
    if (VisitOver()) return;
    auto afterBreak = WhileVisiting(std::move(then));
    auto onFinish = WhileVisiting([afterBreak] {
        if (auto* ads = AdsManager::Instance()) {
            ads->ShowInterstitial(afterBreak);
        } else if (afterBreak) {
            afterBreak();
        }
    });
    if (auto* curtain = SpashScreen::Instance()) {
        curtain->CallSpash(onFinish, Engine::Action<>{}, 0, SpashTheme::Default);
    } else {
        onFinish();
    }
}

void MiniGamePanel::KillVisitTweens() {
    Engine::Tweens::KillInSubtree(GetNode());
}

void MiniGamePanel::Quit() {
    if (visit_.leaving || visit_.ending) return;
    if (!iswin) LogEvent("back");
    Leave();
}

void MiniGamePanel::Back() {
    if (PhysicBackEnable()) Quit();
}

void MiniGamePanel::Leave() {
    if (visit_.leaving) return;
    // Set before anything is stopped, so a wrapped callback that fires during the teardown does
    // nothing and a second call returns at once.
    visit_.leaving = true;
    // Nothing of the visit runs from here: no routine or delayed call of its components, no motion of its
    // nodes, no touch.
    if (blockImg) blockImg->SetActive(true);
    for (Engine::Component* c : GetNode()->GetComponentsInChildren<Engine::Component>(true))
        c->StopAllRoutines();
    delayBlockTween = {};
    KillVisitTweens();
    if (auto* tutorial = Veko::Tutorial::TutorialManager::Instance()) tutorial->Stop();
    Engine::Ref<MiniGamePanel> self = this;
    InGamePanel::Instance()->ShowMenu(
        [self] {
            if (!self) return;
            // Released before Hide, because hiding a duplicated panel destroys the node this
            // component sits on.
            self->ReleaseData();
            self->Hide();
        },
        true);
}

void MiniGamePanel::ReleaseData() {
    if (loadData) loadData->RealseHandle();
}

void MiniGamePanel::Win() {
    if (visit_.leaving || visit_.ending) return;
    visit_.ending = true;
    // This form also cancels a pending timed release, which would otherwise uncover the panel
    // while the sticker shows.
    CallBlockImg(true);
    const MiniGameFacts& facts = FactsOf(GameName());
    const MiniGameName name = GameName();
    LastStep() = "receive_reward";
    Progress() = facts.rewardProgress;
    // The order decides what a close during the sticker reports: the laundry still stands at "90"
    // with no "win" sent, while the bath has already sent "win" with "100".
    if (facts.winOrder == WinOrder::WinThenReward) {
        Progress() = "100";
        iswin = true;
        LogEvent("win");
    }
    const WinOrder order = facts.winOrder;
    // Capturing the bare `this` relies on WhileVisiting, which checks that the panel is alive
    // before running the action.
    StickerManager::Instance()->CallGetSticker(WhileVisiting([this, name, order] {
        if (order == WinOrder::RewardThenWin) {
            iswin = true;
            InGamePanel::Instance()->LogCompleteMiniGame(name);
            Progress() = "100";
            LogEvent("win");
        } else {
            InGamePanel::Instance()->LogCompleteMiniGame(name);
        }
        Leave();
    }));
}

void MiniGamePanel::OnApplicationQuit() {
    // Also after the bath's early "win": the close during its sticker is reported as well.
    if (visit_.started && !visit_.leaving) LogEvent("quit");
}
