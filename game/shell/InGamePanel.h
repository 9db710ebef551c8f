// InGamePanel: the game flow controller of the run. It moves the child between the intro, the menu, the
// album and the mini-games (always behind the curtain), records which mini-games were completed, watches
// the connection once the menu has been shown, and hosts the analytics event operations. Persistent.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/framework/Singleton.h"
#include "game/shell/GameTypes.h"
#include "game/shell/Panel.h"

class MenuManager;
class IntroContoller;

class InGamePanel : public SingletonFreeAlive<InGamePanel> {
public:
    Engine::Ref<MenuManager> menuManager;  // set in the scene
    Engine::Ref<IntroContoller> intro;     // set in the scene
    std::vector<MiniGameName> listminigame;
    std::vector<bool> listComplete;  // per entry of listminigame; this run only
    Engine::Ref<Panel> curPanel;
    bool cancheckInterNet = false;
    bool hasInternet = false;
    bool isCompleteMiniGame = false;

    bool CancheckInterNet() const { return cancheckInterNet; }

    void StartGame();
    void ShowIntro(Engine::Action<> onShow = nullptr);
    void ShowMenu(Engine::Action<> onShow = nullptr, bool isQuit = false);
    void ShowMiniGame(MiniGameName name);
    // A new panel of class T from the panel stack, made curPanel; nullptr if none could be made.
    template <class T>
    T* GetPanel() {
        HUDSystem* hud = HUDSystem::Instance();
        curPanel = hud ? hud->Show<T>({}, HUDSystem::ShowType::Duplicate) : nullptr;
        if (curPanel) curPanel->GetNode()->SetAsFirstSibling();
        return dynamic_cast<T*>(curPanel.Get());
    }
    void CheckInternet();
    void LogCompleteMiniGame(MiniGameName name);

    // Which panel class opens for a mini-game: the four controllers install theirs; until then each
    // opens its placeholder panel. A test may install a fixture.
    using PanelOpener = std::function<Panel*(InGamePanel&)>;
    static void SetPanelOpener(MiniGameName name, PanelOpener opener);

    // Analytics events; each is dropped (not queued) while the device reports no network.
    static void LogLevelStart(const std::string& minigame);
    static void LogLeveEnd(const std::string& minigame, const std::string& lastStep,
                           const std::string& level_progress, const std::string& duration,
                           const std::string& ads_num, const std::string& result);
    static void LogAdsInterSuccess(const std::string& loaction, const std::string& minigame);
    static void LogAdsInterFail(const std::string& connect, const std::string& minigame);

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    Panel* OnpenPanel(MiniGameName name);
};
