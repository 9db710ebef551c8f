/*
 * Switches the run between screens by handing callbacks to the splash curtain. Each switch stops
 * the music of the screen being left, then gives CallSpash the steps that show and start the next
 * one; these hold Refs and check them, because the objects may be gone when they run. Mini-game
 * panels come from an installed opener or, where none is set, from a placeholder class. The level
 * and advert events go through SendEvent, which drops them while offline.
 */
#include "game/shell/InGamePanel.h"

#include <array>
#include <string>
#include <vector>

#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "game/advertising/AdsManager.h"
#include "game/analytics/GAManager.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/shell/IntroMenu.h"
#include "game/shell/LoadScenceManager.h"
#include "game/shell/MiniGamePanel.h"
#include "game/shell/PopUp.h"
#include "game/shell/SpashScreen.h"

namespace {
// The table is built on the first call, so an opener can be installed however early in start-up;
// entries begin empty, which OnpenPanel reads as "use the placeholder".
std::array<InGamePanel::PanelOpener, kMiniGameCount>& Openers() {
    static std::array<InGamePanel::PanelOpener, kMiniGameCount> openers;
    return openers;
}

// The music and, with `sounds`, what the screen being left plays. The button click is heard out: it is
// the click of the tap that changes the screen, which would otherwise be cut at once.
void StopAudio(bool sounds) {
    auto* player = Veko::Audio::AudioPlayer::Instance();
    if (player == nullptr) return;
    player->StopMusicList();
    if (!sounds) return;
    const Veko::Audio::AudioClipPtr click = SoundManager::GetSound(SoundName::Button);
    // Names are gathered first and stopped afterwards, so the player's list is not being walked
    // while StopSound works on it.
    std::vector<std::string> others;
    for (const Veko::Audio::AudioPtr& aud : player->listCurrentSound) {
        if (aud && (click == nullptr || aud->NameClip() != click->name)) others.push_back(aud->NameClip());
    }
    for (const std::string& name : others) player->StopSound(name);
}
}  // namespace

// Replaces any earlier opener for the game; an empty one brings the placeholder back. Values
// outside the four games are ignored, as they would index past the table.
void InGamePanel::SetPanelOpener(MiniGameName name, PanelOpener opener) {
    const int i = static_cast<int>(name);
    if (i >= 0 && i < kMiniGameCount) Openers()[static_cast<size_t>(i)] = std::move(opener);
}

void InGamePanel::Start() {
    listminigame.clear();
    for (int i = 0; i < kMiniGameCount; ++i) listminigame.push_back(static_cast<MiniGameName>(i));
    listComplete.assign(listminigame.size(), false);
    if (LoadScenceManager::Instance) {
        Engine::Ref<InGamePanel> self = this;
        // The game begins when the loading screen reports completion, not here. The Ref turns the
        // callback into a no-op if this controller has been destroyed by then.
        LoadScenceManager::Instance->OnLoadCompleted = [self] {
            if (self) self->StartGame();
        };
    }
}

void InGamePanel::StartGame() {
    if (!intro) return;
    intro->GetNode()->SetActive(true);
    intro->OnInit();
}

void InGamePanel::ShowIntro(Engine::Action<> onShow) {
    StopAudio(true);
    Engine::Ref<InGamePanel> self = this;
    auto opened = [self] {
        if (self) self->StartGame();
    };
    SpashScreen::Instance()->CallSpash(opened, onShow, 1, SpashTheme::Default);
}

void InGamePanel::ShowMenu(Engine::Action<> onShow, bool isQuit) {
    StopAudio(true);
    cancheckInterNet = true;
    Engine::Ref<InGamePanel> self = this;
    auto covered = [self, onShow, isQuit] {
        if (!self) return;
        if (isQuit) {
            // No advert is shown in this build, so the break's callback has nothing to report.
            AdsManager::Instance()->ShowInterstitial([] {});
        }
        // The menu is activated before onShow runs, and callers use onShow to hide the screen
        // being left, so one of the two is active throughout.
        if (self->menuManager) self->menuManager->GetNode()->SetActive(true);
        if (onShow) onShow();
    };
    auto opened = [self] {
        if (self && self->menuManager) self->menuManager->OnInit();
    };
    SpashScreen::Instance()->CallSpash(opened, covered, 1, SpashTheme::Default);
}

Panel* InGamePanel::OnpenPanel(MiniGameName name) {
    const int i = static_cast<int>(name);
    if (i < 0 || i >= kMiniGameCount) return nullptr;
    // An installed opener has the last word: if it returns nullptr, that goes back to ShowMiniGame
    // as a failure and no placeholder is tried.
    if (const PanelOpener& opener = Openers()[static_cast<size_t>(i)]) return opener(*this);
    switch (name) {
        case MiniGameName::BathMiniGame:
            return GetPanel<BathPlaceholder>();
        case MiniGameName::WashingMiniGame:
            return GetPanel<LaundryPlaceholder>();
        case MiniGameName::DiningMiniGame:
            return GetPanel<DiningPlaceholder>();
        case MiniGameName::SleepMiniGame:
            return GetPanel<BedtimePlaceholder>();
    }
    return nullptr;
}

void InGamePanel::ShowMiniGame(MiniGameName name) {
    Panel* panel = OnpenPanel(name);
    if (panel == nullptr) {
        // Nothing to open (its error, if any, is logged already): the menu must not stay locked.
        Engine::Log::Error(Engine::Format("InGamePanel: no panel for mini-game {0}; the menu stays",
                                          static_cast<int>(name)));
        if (menuManager) menuManager->Unlock();
        return;
    }
    // GetPanel has set this already for placeholders, but an installed opener need not go through
    // GetPanel.
    curPanel = panel;
    // The panel stays hidden while its data loads; the start callback below shows it and only then
    // calls OnInit.
    panel->GetNode()->SetActive(false);
    StopAudio(false);
    auto* game = dynamic_cast<MiniGameInterface*>(panel);
    // A panel that does not implement MiniGameInterface has nothing to wait for, so it gets a
    // finished task and later skips OnInit.
    Engine::Task task = game ? game->WaitTask() : Engine::Task::Completed();
    Engine::Ref<InGamePanel> self = this;
    Engine::Ref<Panel> opened = panel;
    auto start = [self, opened] {
        if (!self || !opened) return;
        if (self->menuManager) self->menuManager->GetNode()->SetActive(false);
        opened->Show({}, true);
        if (auto* g = dynamic_cast<MiniGameInterface*>(opened.Get())) g->OnInit();
    };
    SpashScreen::Instance()->CallSpash(start, task, 1, SpashTheme::Random);
}

void InGamePanel::CheckInternet() {
    hasInternet = Engine::Network::IsReachable();
}

void InGamePanel::LogCompleteMiniGame(MiniGameName name) {
    // A negative value turns into a huge unsigned one here, so the single upper-bound test rejects
    // it too.
    const size_t i = static_cast<size_t>(name);
    if (i < listComplete.size()) listComplete[i] = true;
    // Once the event has been sent, later completions still set their entry but never send it
    // again in this run. Finishing the same game twice does not help either: with entries 1, 1, 1,
    // 0 the loop below returns at the last.
    if (isCompleteMiniGame) return;
    for (bool done : listComplete) {
        if (!done) return;
    }
    // An empty list passes the loop without finding an unfinished game; before Start has filled
    // it, that must not count as everything completed.
    if (listComplete.empty()) return;
    GAManager::Instance()->LogEvent("completes_4_mini games");
    isCompleteMiniGame = true;
}

void InGamePanel::FixedUpdate() {
    if (!cancheckInterNet) return;
    CheckInternet();
    PopUpManager* popups = PopUpManager::Instance();
    if (popups == nullptr) return;
    // The two flags are equal in two cases: pop-up absent and no connection (false, false), or
    // pop-up still up and connection back (true, true). ShowPopUp is called in both; when they
    // differ, the pop-up already matches the connection.
    if (popups->CheckPopUpActive(PoupName::NoInternet) == hasInternet)
        popups->ShowPopUp(PoupName::NoInternet);
}

namespace {
void SendEvent(const std::string& name, const std::vector<Analytics::Parameter>& parameters) {
    if (!Engine::Network::IsReachable()) return;
    for (const auto& p : parameters) Engine::Log::Info("Params: " + p.first + ": " + p.second);
    GAManager::Instance()->LogEvent(name, parameters);
}
}  // namespace

void InGamePanel::LogLevelStart(const std::string& minigame) {
    SendEvent("level_start", {{"mini_game", minigame}});
}

void InGamePanel::LogLeveEnd(const std::string& minigame, const std::string& lastStep,
                             const std::string& level_progress, const std::string& duration,
                             const std::string& ads_num, const std::string& result) {
    // SendEvent makes the same test, but without this one the duration line would be logged for an
    // event that is then dropped.
    if (!Engine::Network::IsReachable()) return;
    Engine::Log::Info("<color=yellow>GA log duration:</color>" + minigame + ", " + duration + ", " +
                      level_progress + ", " + lastStep);
    SendEvent("level_end", {{"mini_game", minigame},
                            {"last_step", lastStep},
                            {"level_progress", level_progress},
                            {"duration", duration},
                            {"ads_num", ads_num},
                            {"result", result}});
}

void InGamePanel::LogAdsInterSuccess(const std::string& loaction, const std::string& minigame) {
    SendEvent("ad_inter_success", {{"mini_game", minigame}, {"location", loaction}});
}

void InGamePanel::LogAdsInterFail(const std::string& connect, const std::string& minigame) {
    SendEvent("ad_inter_fail", {{"mini_game", minigame}, {"location", connect}});
}
