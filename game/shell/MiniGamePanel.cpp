#include "game/shell/MiniGamePanel.h"

#include "engine/platform/Log.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/framework/Callback.h"
#include "game/framework/CoroutineManager.h"
#include "game/shell/GameTracker.h"
#include "game/shell/InGamePanel.h"
#include "game/stickers/StickerManager.h"
#include "game/tutorial/TutorialManager.h"

void MiniGamePanel::Start() {
    if (blockImg) blockImg->SetActive(false);
    if (quitBtn) quitBtn->OnQuitAction = Veko::BindToLifetime(this, [this] { Quit(); });
}

void MiniGamePanel::CallBlockImg(float time) {
    if (blockImg) blockImg->SetActive(true);
    CoroutineManager::Stop_Cur_Coroutine(delayBlockTween);
    Engine::Ref<Engine::Node> block = blockImg;
    delayBlockTween = CoroutineManager::StartNewDelayTime(
        time, this,
        [block] {
            if (block) block->SetActive(false);
        },
        true);
}

void MiniGamePanel::CallBlockImg(bool isOpen) {
    if (delayBlockTween) CoroutineManager::Stop_Cur_Coroutine(delayBlockTween);
    delayBlockTween = {};
    if (blockImg) blockImg->SetActive(isOpen);
}

void MiniGamePanel::OnInit() {
    leaving_ = false;
    if (!HasData()) {
        // The asset did not load (its error is logged already): go back rather than play on nothing.
        Engine::Log::Error("MiniGame " + StartName() + ": its data did not load; back to the menu");
        Leave();
        return;
    }
    iswin = false;
    started_ = true;
    Progress() = "0";
    NumAds() = 0;
    OnStartVisit();
    InGamePanel::LogLevelStart(StartName());
    GameTracker::Instance()->StartTiming();
    if (auto* player = Veko::Audio::AudioPlayer::Instance()) {
        player->PlayMusic(SoundManager::GetMusic(MusicName::Home), true, true);
    }
    if (firstScreen) firstScreen->SetActive(true);
}

void MiniGamePanel::LogEvent(const std::string& result) {
    const int duration = GameTracker::Instance()->StopTiming();
    InGamePanel::LogLeveEnd(EndName(), LastStep(), Progress(), std::to_string(duration),
                            std::to_string(NumAds()), result);
}

void MiniGamePanel::Quit() {
    if (leaving_) return;
    if (!iswin) LogEvent("back");
    Leave();
}

void MiniGamePanel::Back() {
    if (PhysicBackEnable()) Quit();
}

void MiniGamePanel::Leave() {
    if (leaving_) return;
    leaving_ = true;
    if (auto* tutorial = Veko::Tutorial::TutorialManager::Instance()) tutorial->Stop();
    Engine::Ref<MiniGamePanel> self = this;
    InGamePanel::Instance()->ShowMenu(
        [self] {
            if (self) self->Hide();
        },
        true);
}

void MiniGamePanel::Win() {
    if (leaving_ || iswin) return;
    LastStep() = "receive_reward";
    Progress() = "100";
    iswin = true;
    LogEvent("win");
    CallBlockImg(true);
    const MiniGameName name = GameName();
    StickerManager::Instance()->CallGetSticker(Veko::BindToLifetime(this, [this, name] {
        InGamePanel::Instance()->LogCompleteMiniGame(name);
        Quit();
    }));
}

void MiniGamePanel::OnApplicationQuit() {
    if (started_ && !leaving_) LogEvent("quit");
}
