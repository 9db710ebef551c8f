// MiniGamePanel: what every mini-game panel shares under the contract: the full-screen touch blocker,
// the data asset loaded in WaitTask, the quit button and its quit routine (at most once per visit), the
// level's analytics markers and the winning path through the sticker reward. PlaceholderGame<N> is the
// panel each menu item opens until its real controller exists: it names its mini-game and offers quit.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "game/shell/GameData.h"
#include "game/shell/GameTypes.h"
#include "game/shell/IntroMenu.h"
#include "game/shell/Panel.h"

// The data asset of a placeholder mini-game: what its panel shows.
class MiniGameInfoSO : public Engine::Asset {
public:
    std::string title;
};

class MiniGamePanel : public Panel, public MiniGameInterface {
public:
    Engine::Ref<Engine::Node> blockImg;  // covers the panel and swallows touches while shown
    Engine::RoutineHandle delayBlockTween;
    Engine::Ref<::LoadData> loadData;
    Engine::Ref<QuitBtn> quitBtn;
    Engine::Ref<Engine::Node> firstScreen;  // shown by OnInit
    bool iswin = false;

    void CallBlockImg(float time) override;
    void CallBlockImg(bool isOpen) override;
    void OnInit() override;

    // The quit routine; runs at most once per visit.
    void Quit();
    // The physical back leaves the way the quit button does (analytics, curtain, menu), rather than
    // only hiding the panel and leaving the child on an empty screen.
    void Back() override;
    // The winning path: markers, "level_end" with "win", the sticker, then completion and the way back.
    void Win();
    // Ends the level in analytics with `result` ("win", "back", "quit").
    void LogEvent(const std::string& result);

    virtual MiniGameName GameName() const = 0;
    virtual std::string StartName() const = 0;
    virtual std::string EndName() const = 0;
    // The controller's static markers for the level.
    virtual std::string& LastStep() = 0;
    virtual std::string& Progress() = 0;
    virtual int& NumAds() = 0;
    // Whether the data asset arrived; a mini-game never starts on absent data.
    virtual bool HasData() const = 0;
    // Called by OnInit once the data is in, before the first screen shows.
    virtual void OnStartVisit() {}

protected:
    void Start() override;
    void OnApplicationQuit() override;

private:
    void Leave();
    bool leaving_ = false;
    bool started_ = false;  // level_start was sent this visit
};

template <MiniGameName N>
class PlaceholderGame : public MiniGamePanel {
public:
    static inline std::string lastStep;
    static inline std::string progress = "0";
    static inline int numAds = 0;

    std::shared_ptr<MiniGameInfoSO> dataSO;
    Engine::Ref<Engine::Text> title;

    // The live panel, or nullptr: a late callback must not open a new panel.
    static PlaceholderGame* Instance() {
        if (!instance_) instance_ = Engine::FindObjectOfType<PlaceholderGame>();
        return instance_.Get();
    }

    Engine::Task WaitTask() override {
        Engine::Ref<PlaceholderGame> self = this;
        auto store = [self](std::shared_ptr<MiniGameInfoSO> asset) {
            if (self) self->dataSO = std::move(asset);
        };
        if (!loadData) return Engine::Task::Completed();
        return loadData->template LoadAssestData<MiniGameInfoSO>(store);
    }

    MiniGameName GameName() const override { return N; }
    std::string StartName() const override { return Names()[0]; }
    std::string EndName() const override { return Names()[1]; }
    std::string& LastStep() override { return lastStep; }
    std::string& Progress() override { return progress; }
    int& NumAds() override { return numAds; }
    bool HasData() const override { return dataSO != nullptr; }

protected:
    void Awake() override {
        if (!instance_) instance_ = this;
    }
    void OnStartVisit() override {
        lastStep = Names()[2];
        if (title) title->text = dataSO->title;
    }

private:
    // Start name, end name, first marker.
    static std::array<std::string, 3> Names() {
        switch (N) {
            case MiniGameName::BathMiniGame:
                return {"bath", "bath", "choose"};
            case MiniGameName::WashingMiniGame:
                return {"laundry", "laundry", "rinse_water"};
            case MiniGameName::DiningMiniGame:
                return {"eat", "eat", "wash_hand"};
            case MiniGameName::SleepMiniGame:
                return {"sleep", "sleeping", "wash_face"};
        }
        return {"", "", ""};
    }
    static inline Engine::Ref<PlaceholderGame> instance_;
};

using BathPlaceholder = PlaceholderGame<MiniGameName::BathMiniGame>;
using LaundryPlaceholder = PlaceholderGame<MiniGameName::WashingMiniGame>;
using DiningPlaceholder = PlaceholderGame<MiniGameName::DiningMiniGame>;
using BedtimePlaceholder = PlaceholderGame<MiniGameName::SleepMiniGame>;
